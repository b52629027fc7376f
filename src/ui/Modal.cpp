/*
 * Runs a dialog through the installed handler, or through its own exec() when none is set.
 */
#include "ui/Modal.h"

#include <QDialog>

namespace {
ModalHandler& modalHandler()
{
    static ModalHandler h;
    return h;
}
}

void setModalHandler(ModalHandler h)
{
    modalHandler() = std::move(h);
}

int execModal(QDialog* dialog)
{
    if (modalHandler())
        return modalHandler()(dialog);
    return dialog->exec();
}
