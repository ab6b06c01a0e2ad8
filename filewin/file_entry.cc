/*
 * Turns an entry's directory reference into a path string that stays owned by the window or its
 * list.
 */
#include "filewin/file_entry.h"

namespace filewin {

const char* entry_directory(const FileWindow& window, const FileEntry& entry) {
  if (entry.directory == kDirectoryOwnPath) return window.path;
  const DirectoryList* list = window.directory_list;
  // kDirectoryUnknown (FFFEh) ends here too, being above kMaxDirectoryPaths.
  if (list == nullptr || entry.directory >= list->path_count ||
      entry.directory >= kMaxDirectoryPaths || list->paths[entry.directory] == nullptr) {
    return "";
  }
  return list->paths[entry.directory];
}

}  // namespace filewin
