#pragma once
// Writes the book's text files and fixed tables.

#include <string>

#include "tools/demobook/Book.h"

namespace demobook {

// book.txt and book_t1.txt .. book_t3.txt (one record per translated
// sentence) into demoDir; returns false on an I/O error.
bool writeTextFiles(const Book& book, const std::string& demoDir);

// fragments.tsv, chapters.tsv, pictures.tsv and picture_prefix.txt into dataDir.
bool writeTables(const Book& book, const std::string& dataDir);

// A digest of everything the media depend on (the sources as read, the
// voice's version and the generator's), kept next to the media to tell
// whether they are up to date without speaking the book again.
std::string mediaStamp(const Book& book, const std::string& voice);

}  // namespace demobook
