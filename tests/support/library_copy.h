// Test helpers: a fresh temporary directory, and a copy of the built SDK
// library loaded from such a directory by name (so that its load-time
// start-up runs anew and finds the fixture files put beside it).
#pragma once

#include <filesystem>
#include <string>

namespace bcam::test {

// A new, empty directory under the system's temporary directory, removed
// (as far as possible) with the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Reads a whole file as bytes ("" when missing).
std::string ReadFile(const std::filesystem::path& file);
// Writes a whole file, making its folder when missing.
void WriteFile(const std::filesystem::path& file, const std::string& bytes);

// A Unix path given to the test at build time, in the form this program's
// file functions take (under Wine, "/x/y" becomes "Z:/x/y").
std::filesystem::path HostPath(const char* buildPath);

class LibraryCopy {
 public:
  // Copies the built library (pass BRISOMATCAM_LIBRARY_FILE) into a new
  // temporary directory; not loaded yet.
  explicit LibraryCopy(const char* builtLibrary);
  ~LibraryCopy();
  LibraryCopy(const LibraryCopy&) = delete;
  LibraryCopy& operator=(const LibraryCopy&) = delete;

  const std::filesystem::path& library() const { return library_; }
  // The library's path with its extension replaced by `extension`
  // ("log" -> libbrisomatcam_linux.log / brisomatcam.log).
  std::filesystem::path Beside(const std::string& extension) const;

  // Loads the copy (dlopen / LoadLibraryW). False on failure.
  bool Load();
  // Address of an export of the loaded copy, or nullptr.
  void* Symbol(const char* name) const;
  template <class Fn>
  Fn Function(const char* name) const {
    return reinterpret_cast<Fn>(Symbol(name));
  }

 private:
  TempDir dir_;
  std::filesystem::path library_;
  void* handle_ = nullptr;
};

}  // namespace bcam::test
