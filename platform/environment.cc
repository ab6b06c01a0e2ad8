/*
 * Copies a fixed table of environment variables into one record and keeps it. The first
 * `environment()` call fills the record, `set_environment` puts another in its place, and
 * `environment_reset` empties it so that the next call reads the process again. Callers get a
 * reference to the shared record, so what they see changes with it.
 */
#include "platform/environment.h"

#include <cstdlib>

namespace platform {
namespace {

struct Variable {
  const char* name;
  // A pointer to member lets one loop fill every field; a field without a row in the table stays
  // unset.
  std::optional<std::string> Environment::*field;
};

constexpr Variable kVariables[] = {
    {"FMFILES", &Environment::fmfiles},
    {"FMDRIVES", &Environment::fmdrives},
    {"FMLINES", &Environment::fmlines},
    {"FMDOSMEM", &Environment::fmdosmem},
    {"FMEMSPAGES", &Environment::fmemspages},
    {"FMPRINT", &Environment::fmprint},
    {"HOME", &Environment::home},
    {"XDG_CONFIG_HOME", &Environment::xdg_config_home},
    {"PATH", &Environment::path},
    {"TERM", &Environment::term},
    {"STY", &Environment::sty},
    {"NO_COLOR", &Environment::no_color},
    {"ESCDELAY", &Environment::escdelay},
    {"COMSPEC", &Environment::comspec},
    {"SHELL", &Environment::shell},
    {"VISUAL", &Environment::visual},
    {"EDITOR", &Environment::editor},
};

struct EnvironmentState {
  Environment record;
  bool read = false;
};

EnvironmentState g_environment;

}  // namespace

Environment environment_from_process() {
  Environment record;
  for (const Variable& v : kVariables)
    if (const char* value = std::getenv(v.name)) record.*v.field = value;
  return record;
}

const Environment& environment() {
  if (!g_environment.read) {
    g_environment.record = environment_from_process();
    g_environment.read = true;
  }
  return g_environment.record;
}

void set_environment(const Environment& record) {
  g_environment.record = record;
  // Without this the next `environment()` call would overwrite the given record from the process.
  g_environment.read = true;
}

void environment_reset() { g_environment = EnvironmentState{}; }

std::string value_or(const std::optional<std::string>& variable, const std::string& fallback) {
  return variable && !variable->empty() ? *variable : fallback;
}

}  // namespace platform
