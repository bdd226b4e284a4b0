/*
 * Resolves and opens every outside address. A fixed table gives each Link its settings key and
 * default address, and linkAddress prefers a web address from the [Links] section. openUrl
 * launches the browser whose path defaultBrowserPath derives from the system's command and keeps
 * for the run. lookUpAddress builds a dictionary query from the look-up link, the word (folded for
 * French) and two codes taken from languageCodes by index. runDictionaryInstaller starts the setup
 * program directly, without the browser.
 */
#include "shell/Browser.h"

#include <array>

#include "base/Text.h"
#include "platform/Debug.h"
#include "platform/Launch.h"
#include "platform/Settings.h"
#include "shell/SettingsFile.h"

namespace browser {
namespace {

// The dictionary vendor's addresses are placeholders (".invalid" never
// resolves) until the real ones are known; PARTNER-ID stands for the
// vendor's partner id. The project's pages are its own.
constexpr std::array<LinkEntry, 6> links{{
    {Link::lookUp, u"LookUp",
     u"https://dictionary.placeholder.invalid/onlinebox.cgi"
     u"?cid=PARTNER-ID&rt=ol&tid=pop&x=21&y=13&term="},
    {Link::download, u"Download",
     u"https://dictionary.placeholder.invalid/download?cid=PARTNER-ID"},
    {Link::glossary, u"Glossary",
     u"https://dictionary.placeholder.invalid/gl_index/gl_template.php?id=80373"},
    {Link::bookPage, u"BookPage", u"https://lectorio.example.org/book/"},
    {Link::teacher, u"Teacher", u"https://lectorio.example.org/teachers/"},
    {Link::home, u"Home", u"https://lectorio.example.org/"},
}};

// The language whose accents the look-up folds.
constexpr int french = 1;

// Position in this array is the language index: index 1 is FR, matching french above, and index 16
// is OT.
constexpr std::array<std::u16string_view, languageCount> languageCodes{
    u"EN", u"FR", u"RU", u"DE", u"HE", u"ES", u"ZHT", u"KO", u"JA",
    u"IT", u"NL", u"TR", u"PT", u"SV", u"SR", u"HR",  u"OT"};

// The kept browser path; empty until a read found one.
std::u16string& keptBrowserPath() {
    // This function-local static is created on the first call and kept for the run. An empty value
    // means no path is known yet.
    static std::u16string path;
    return path;
}

bool startsWithNoCase(std::u16string_view text, std::u16string_view prefix) {
    if (text.size() < prefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char16_t c = text[i];
        if (c >= u'A' && c <= u'Z') {
            c = static_cast<char16_t>(c - u'A' + u'a');
        }
        if (c != prefix[i]) {
            return false;
        }
    }
    return true;
}

bool isWebAddress(std::u16string_view address) {
    return startsWithNoCase(address, u"https://") || startsWithNoCase(address, u"http://");
}

// The characters folded for a French book.
char16_t foldFrench(char16_t c) {
    switch (c) {
        case u'\u00E2':
            return u'a';
        case u'\u00E7':
            return u'c';
        case u'\u00E8':
        case u'\u00E9':
        case u'\u00EA':
            return u'e';
        case u'\u00EE':
            return u'i';
        case u'\u00F4':
            return u'o';
        case u'\u00FB':
            return u'u';
        default:
            return c;
    }
}

}  // namespace

std::span<const LinkEntry> linkTable() {
    return links;
}

std::u16string linkAddress(Link link) {
    // The table is indexed by the enum's value, so its entries must stay in Link's order.
    const LinkEntry& entry = links[static_cast<std::size_t>(link)];
    const std::u16string stored =
        platform::readProfileString(linksSection, entry.key, u"", settings::fileName);
    if (stored.empty()) {
        return std::u16string(entry.address);
    }
    if (!isWebAddress(stored)) {
        platform::debugOutput(u"lectorio.ini: [Links] " + std::u16string(entry.key) +
                              u" is not an http:// or https:// address; using the default");
        return std::u16string(entry.address);
    }
    return stored;
}

std::u16string_view languageCode(int index) {
    if (index < 0 || index >= languageCount) {
        // An out-of-range index yields an empty code, so the query gets an empty value instead of
        // failing.
        return {};
    }
    return languageCodes[static_cast<std::size_t>(index)];
}

std::u16string browserPathFromCommand(std::u16string_view command) {
    if (command.empty()) {
        return {};
    }
    if (command.front() == u'"') {
        const std::u16string_view rest = command.substr(1);
        // For the command "C:\Apps\b.exe" -url %1 the result is C:\Apps\b.exe. With no closing
        // quote, find gives npos and the rest of the command is taken.
        return std::u16string(rest.substr(0, rest.find(u'"')));
    }
    // Unquoted: the program ends at the first space, its arguments follow.
    return std::u16string(command.substr(0, command.find(u' ')));
}

std::u16string defaultBrowserPath() {
    std::u16string& kept = keptBrowserPath();
    // Only a non-empty path is cached, so a failed or empty read is retried at the next call.
    if (!kept.empty()) {
        return kept;
    }
    std::u16string command;
    if (!platform::browserCommand(command)) {
        return {};
    }
    kept = browserPathFromCommand(command);
    return kept;
}

void forgetBrowserPath() {
    keptBrowserPath().clear();
}

bool openUrl(std::u16string_view browserPath, std::u16string_view address) {
    if (browserPath.empty()) {
        return false;
    }
    // Only leading spaces and tabs are removed; trailing and inner ones stay.
    while (!address.empty() && (address.front() == u' ' || address.front() == u'\t')) {
        address.remove_prefix(1);
    }
    const std::u16string arguments[] = {std::u16string(browserPath), std::u16string(address)};
    // The second start runs only when the first returns false, and it uses the same arguments.
    return platform::startProgram(arguments) || platform::startProgram(arguments);
}

std::u16string lookUpAddress(std::u16string_view word, int targetLanguage, int language) {
    std::u16string address = linkAddress(Link::lookUp);
    for (char16_t c : word) {
        // Characters are appended without encoding. The word été with target 0 and language 1
        // gives the look-up address followed by ete&tl=EN&uil=FR.
        address += language == french ? foldFrench(c) : c;
    }
    address += u"&tl=";
    address += languageCode(targetLanguage);
    address += u"&uil=";
    address += languageCode(language);
    return address;
}

bool lookUpWord(std::u16string_view word, int targetLanguage, int language) {
    return openUrl(defaultBrowserPath(), lookUpAddress(word, targetLanguage, language));
}

bool openLink(Link link) {
    return openUrl(defaultBrowserPath(), linkAddress(link));
}

bool openGlossaryPage() {
    return openLink(Link::glossary);
}

bool runDictionaryInstaller(const std::filesystem::path& folder) {
    const std::filesystem::path file =
        folder.empty() ? std::filesystem::path(installerName) : folder / installerName;
    return platform::startProgramFile(file);
}

}  // namespace browser
