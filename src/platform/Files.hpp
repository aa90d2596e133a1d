// Small file-system helpers over POSIX calls, so the same code runs on the
// desktop and in the browser build (whose C++ library has no std::filesystem;
// the page serves these calls from its in-memory file tree). Every function
// reports failure by its result, never by throwing.
#pragma once

#include <string>
#include <vector>

namespace gf::Files {

bool exists(const std::string& path);  // anything there, a dangling link included
bool isDirectory(const std::string& path);
bool isRegularFile(const std::string& path);
// Makes the folder and its missing parents; false (with the reason) when it cannot.
bool createDirectories(const std::string& path, std::string& why);
bool remove(const std::string& path);
bool rename(const std::string& from, const std::string& to, std::string& why);
// Names of the entries of a folder (no "." or ".."), unsorted; empty when unreadable.
std::vector<std::string> listDirectory(const std::string& dir);
// Paths of every regular file below `dir`, relative to it, '/' separated.
std::vector<std::string> listFilesRecursive(const std::string& dir);
// The canonical form of an existing path, or the path itself where it has none.
std::string canonical(const std::string& path);
// Folder of the running executable; empty where there is none (the browser).
std::string executableDir();
// The parent folder of a path ("a/b/c" -> "a/b"; "c" -> "").
std::string parent(const std::string& path);

}  // namespace gf::Files
