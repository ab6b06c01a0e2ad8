// Recording a failing DOS call's error number as the last error, in one
// place for every file of the host DOS layer.
#pragma once

#include "platform/dos.h"

namespace dos {

// Passes the result on, noting its error as the last one when it failed.
template <class R>
R failed(R result) {
  if (!result.ok()) set_dos_last_error(result.error);
  return result;
}

// A failure with this error number, noted as the last one.
inline DosStatus fail(int error) {
  set_dos_last_error(error);
  return {error};
}

}  // namespace dos
