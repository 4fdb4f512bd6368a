#pragma once
// The handlers of the document add-ons' windows run through this: a failure is shown in the
// standard error box, never thrown into the event loop.
#include "shell/MsgCom.h"

#include <exception>
#include <utility>

namespace Documenti {

template <class F>
void sicuro(F &&f)
{
    try {
        std::forward<F>(f)();
    } catch (const std::exception &e) {
        try {
            frmMsgCom::MsgErrfrm(erroreDa(e));
        } catch (const std::exception &) {
        }
    }
}

}  // namespace Documenti
