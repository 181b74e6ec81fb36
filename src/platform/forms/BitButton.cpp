#include "platform/forms/BitButton.h"

namespace platform::forms {

BitButton::BitButton(QWidget* parent)
    : Button(parent)
{
    // On a form shown modally a button with a result ends it with that result.
    connect(this, &QPushButton::clicked, this, [this] {
        QWidget* form = window();
        if (m_modalResult != 0 && form && form->isModal()) {
            form->setProperty("ModalResult", m_modalResult);
            form->close();
        }
    });
}

} // namespace platform::forms
