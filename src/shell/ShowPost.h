#pragma once
#include "core/SessionDate.h"
#include <QDate>
#include <QPointer>
#include <QWidget>

class QCheckBox;
class QPushButton;

// The maker's notice pop-up.
class TfrmShowPost : public QWidget {
    Q_OBJECT
public:
    explicit TfrmShowPost(QWidget* parent = nullptr);
    ~TfrmShowPost() override;
    QCheckBox* chHide;
    QPushButton *sbExit, *AdvGlowButton1;
    void chHideClick();
};

extern QPointer<TfrmShowPost> frmShowPost;

namespace Notice {
// The notice's last display day.
inline constexpr const char* kLastDay = "2021-09-30";
// The day the user hid the notice for ("post.ini" [POST] Hide), empty when not.
QString hiddenOn();
// Opens the pop-up at sign-in unless it was hidden today or its last day has passed.
void showIfDue(const QDate& today = Session::today());
void open();
}
