#pragma once
// Reaching outside the program: web pages in the default browser (the
// online dictionary's look-up of a word, the dictionary vendor's pages, the
// project's own pages) and the dictionary vendor's setup program.
//
// Addresses. Every address the program opens is in one table (linkTable),
// each under a key of the [Links] section of lectorio.ini, where a user may
// override it with an http:// or https:// address (anything else is ignored
// and the table's address used). The project's pages are on the project's
// own host; the dictionary vendor's addresses are placeholders on the
// reserved .invalid domain until real ones are known. The look-up address
// ends with its query up to "term=": the word, its target language and the
// book's language are appended as they are, without percent-encoding
// (French accents folded first, see lookUpAddress).
//
// The browser. defaultBrowserPath reads the system's command for web
// addresses (platform::browserCommand) and keeps the program path from it
// for the rest of the run; openUrl starts that program with the address as
// its one argument, and tries once more if it does not start. On Linux the
// command is the desktop's opener, so the path is "xdg-open" and a page
// opens as `xdg-open <address>` (argument vector, no shell); without
// xdg-open there is no browser and nothing opens.
//
// Nothing here reports a failure to the user: a page that cannot open stays
// closed. Threads: user-interface thread.

#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace browser {

enum class Link {
    lookUp,    // the online dictionary's look-up, up to "term="
    download,  // the dictionary vendor's download page
    glossary,  // the dictionary vendor's glossary page
    bookPage,  // "About the audio book"
    teacher,   // "Get a teacher."
    home,      // the project's home page ("More..." in the About dialog)
};

struct LinkEntry {
    Link link;
    std::u16string_view key;      // in [Links] of lectorio.ini
    std::u16string_view address;  // used when the settings file has none
};

inline constexpr std::u16string_view linksSection = u"Links";
// The book's language in the dictionary's list (French).
inline constexpr int bookLanguage = 1;
// The number of dictionary languages (indices 0..16; 16 is "Others").
inline constexpr int languageCount = 17;
// The dictionary vendor's setup program, looked for in the book's folder.
inline constexpr std::u16string_view installerName = u"Babylon7r_setup.exe";

// Every address, in the order of Link.
std::span<const LinkEntry> linkTable();
// The address of a link: the settings file's, if it is a web address, else the table's.
std::u16string linkAddress(Link link);

// The dictionary's code of language index 0..16 ("EN", "FR", ... "OT");
// empty for any other index.
std::u16string_view languageCode(int index);

// The program path in a browser command as the registry holds it: a quoted
// path without its quotes (up to the closing quote, or to the end when there
// is none); an unquoted command up to its first space. Empty for an empty command.
std::u16string browserPathFromCommand(std::u16string_view command);
// The browser's path, read once and kept; empty while the system has none
// (it is asked again at the next call).
std::u16string defaultBrowserPath();
// Forgets the kept path (for tests).
void forgetBrowserPath();

// Starts the browser with the address (tried twice at most); false when no
// browser path is given or it did not start. Leading blanks of the address
// are dropped.
bool openUrl(std::u16string_view browserPath, std::u16string_view address);

// The look-up address of a word: the look-up link, the word, "&tl=" and the
// code of the target language, "&uil=" and the code of the book's
// language. For a French book (language 1) â, ç, è, é, ê, î, ô and û become
// a, c, e, e, e, i, o and u; every other character goes through unchanged.
std::u16string lookUpAddress(std::u16string_view word, int targetLanguage, int language);
// Opens the look-up of the word in the default browser.
bool lookUpWord(std::u16string_view word, int targetLanguage, int language);

// Opens a link's address in the default browser.
bool openLink(Link link);
bool openGlossaryPage();
// Starts the setup program from the folder (the current folder when empty);
// nothing happens when it is not there.
bool runDictionaryInstaller(const std::filesystem::path& folder = {});

}  // namespace browser
