#pragma once
#include <functional>

class QDialog;

// Every modal dialog is shown through execModal, so tests can fill in the
// dialog and return its result instead of blocking on an event loop.
int execModal(QDialog* dialog);
using ModalHandler = std::function<int(QDialog*)>;
void setModalHandler(ModalHandler h);
