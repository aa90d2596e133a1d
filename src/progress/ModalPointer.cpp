/*
 * Remembers whether a press began under a modal panel, forgetting it only after the release has
 * been answered for.
 */
#include "progress/ModalPointer.hpp"

#include "platform/Input.hpp"
#include "standins/ServiceUi.hpp"

bool ModalPointer::taken() {
  const bool modal = gf::ServiceUi::topModal() != 0;
  if (gf::Input::pointerDown()) pressOnPanel_ = modal;
  const bool taken = modal || pressOnPanel_;
  if (gf::Input::pointerUp() || gf::Input::pointerCancelled()) pressOnPanel_ = false;
  return taken;
}
