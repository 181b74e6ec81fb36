#pragma once

#include "platform/forms/Controls.h"

namespace platform::forms {

// Push button that may carry a picture (none of ours does), a shortcut letter marked with "&"
// in its caption, and the result it gives its form when the form is shown modally.
class BitButton : public Button {
    Q_OBJECT
    Q_PROPERTY(int ModalResult READ modalResult WRITE setModalResult)
    Q_PROPERTY(bool Default READ isDefault WRITE setDefault)

public:
    explicit BitButton(QWidget* parent = nullptr);

    int modalResult() const { return m_modalResult; }
    void setModalResult(int result) { m_modalResult = result; }

private:
    int m_modalResult = 0;
};

} // namespace platform::forms
