/*
 * Ends the program, first writing the current directory's host path when the command line names a
 * file for it. The write must precede app::shutdown, after which nothing here runs. Its result is
 * dropped, so a failed write shows its message and the program still ends.
 */
#include "core/program_end.h"

#include <optional>

#include "app/shutdown.h"
#include "core/command_line.h"
#include "core/startup.h"
#include "platform/dos.h"
#include "platform/write_beside.h"
#include "ui/prompts.h"

namespace core {

bool write_directory_file(const std::string& file) {
  // No line feed after it: the text is the path, whatever its last byte.
  const std::string text = dos::dos().host_path(read_current_directory()).value_or("");
  const dos::DosStatus written =
      dos::write_beside(dos::FileSpace::kProgramFiles, file, text.data(), text.size());
  if (written.ok()) return true;
  constexpr std::string_view kFront = "Can't write the directory into ", kBetween = ": ";
  // Passes the 33 characters of fixed text that share the message with the path.
  const std::string shown = ui::path_for_error_message(file, kFront.size() + kBetween.size());
  ui::message_box(ui::kMessageSystemError, 0, {kFront, shown, kBetween});
  return false;
}

void end_program() {
  if (const std::optional<std::string>& file = command_line().print_dir_file)
    (void)write_directory_file(*file);
  app::shutdown(0);
}

}  // namespace core
