#include "creationfailure.h"

#include <window/form.h>
#include <window/texts.h>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string>

int windowNotCreated(unsigned long error)
{
    const std::u16string text = form::windowFailure(error);
    const std::u16string caption(form::Caption);
    // No window to be modal to: the box stands on its own, in front.
    MessageBoxW(nullptr, reinterpret_cast<const wchar_t *>(text.c_str()), reinterpret_cast<const wchar_t *>(caption.c_str()),
                MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
    return 1;
}
