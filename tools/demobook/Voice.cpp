#include "tools/demobook/Voice.h"

#include <espeak-ng/speak_lib.h>

#include <algorithm>

#include "tools/demobook/Unicode.h"

namespace demobook {

namespace {

Speech* current = nullptr;

int collect(short* wav, int count, espeak_EVENT* events) {
    if (current == nullptr) {
        return 1;
    }
    for (espeak_EVENT* e = events; e != nullptr && e->type != espeakEVENT_LIST_TERMINATED; ++e) {
        // text_position counts characters from 1; words of length 0 are
        // markers the voice adds (around quotations), not words of the text.
        if (e->type == espeakEVENT_WORD && e->length > 0 && e->text_position > 0) {
            current->words.push_back({e->text_position - 1, e->sample});
        }
    }
    if (wav != nullptr && count > 0) {
        current->samples.insert(current->samples.end(), wav, wav + count);
    }
    return 0;
}

bool opened = false;

}  // namespace

bool openVoice(std::string& error) {
    if (opened) {
        return true;
    }
    int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
    if (rate != kSampleRate) {
        error = "espeak-ng could not be started (is espeak-ng-data installed?)";
        return false;
    }
    espeak_SetSynthCallback(collect);
    if (espeak_SetVoiceByName("fr") != EE_OK) {
        espeak_Terminate();
        error = "espeak-ng has no French voice";
        return false;
    }
    opened = true;
    return true;
}

void closeVoice() {
    if (opened) {
        espeak_Terminate();
        opened = false;
    }
}

std::string voiceVersion() {
    const char* version = espeak_Info(nullptr);
    return version != nullptr ? version : "";
}

bool speak(const std::u16string& text, int speed, Speech& out) {
    out = Speech{};
    for (char16_t c : text) {
        if (c >= 0xD800 && c <= 0xDFFF) {
            return false;  // word positions count characters, the text counts units
        }
    }
    if (!opened || espeak_SetParameter(espeakRATE, speed, 0) != EE_OK) {
        return false;
    }
    // The voice reads a no-break space before ? ! : as the end of the word
    // rather than of the clause, and drops the question's pause and tune;
    // a plain space, one unit for one, keeps every position.
    std::u16string spoken = text;
    std::replace_if(
        spoken.begin(), spoken.end(), [](char16_t c) { return c == 0x00A0 || c == 0x202F; }, u' ');
    std::string utf8 = utf16ToUtf8(spoken);
    current = &out;
    espeak_ERROR rc = espeak_Synth(utf8.c_str(), utf8.size() + 1, 0, POS_CHARACTER, 0,
                                   espeakCHARS_UTF8, nullptr, nullptr);
    bool ok = rc == EE_OK && espeak_Synchronize() == EE_OK;
    current = nullptr;
    return ok && !out.samples.empty();
}

}  // namespace demobook
