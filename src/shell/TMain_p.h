#pragma once

#include "platform/forms/Controls.h"
#include "platform/forms/FlatPainter.h"
#include "platform/forms/Form.h"
#include "platform/forms/Image.h"

// The main menu: a picture, the version label and three buttons that switch to the employee
// form, to the payroll form, or end the program.
class TtMain : public platform::forms::Form {
    Q_OBJECT
    Q_PROPERTY(platform::forms::Button* Button1 MEMBER Button1)
    Q_PROPERTY(platform::forms::Button* Button2 MEMBER Button2)
    Q_PROPERTY(platform::forms::Button* Button3 MEMBER Button3)
    Q_PROPERTY(platform::forms::FlatPainter* XPMenu1 MEMBER XPMenu1)
    Q_PROPERTY(platform::forms::Image* Image1 MEMBER Image1)
    Q_PROPERTY(platform::forms::Label* Label2 MEMBER Label2)

public:
    using Form::Form;

    platform::forms::Button* Button1 = nullptr;
    platform::forms::Button* Button2 = nullptr;
    platform::forms::Button* Button3 = nullptr;
    platform::forms::FlatPainter* XPMenu1 = nullptr;
    platform::forms::Image* Image1 = nullptr;
    platform::forms::Label* Label2 = nullptr;

public slots:
    void Button1Click(QObject* Sender);
    void Button3Click(QObject* Sender);
    void Button2Click(QObject* Sender);
};

extern TtMain* tMain;
