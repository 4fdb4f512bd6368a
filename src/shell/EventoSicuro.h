#pragma once
// Runs a window event's handler: no exception leaves the event, its failure is shown in the
// standard error box.
#include "shell/MsgCom.h"

#include <exception>
#include <utility>

namespace Eventi {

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

}  // namespace Eventi
