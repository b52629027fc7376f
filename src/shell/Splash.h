#pragma once
#include <QWidget>

// The borderless window shown while the program starts.
class TSplashFrm : public QWidget {
    Q_OBJECT
public:
    explicit TSplashFrm(QWidget* parent = nullptr);
};
