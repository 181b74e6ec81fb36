#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QStyle;
class QWidget;

namespace platform::forms {

// The flat-painting component of a form. It has no window of its own: once the form's
// components exist (loaded()) and while it is Active, it paints the push buttons, line edits
// and group boxes of its parent form flat in the system colours. Other controls (the grid
// among them) keep the normal style.
//
// The stored settings are kept as set and can be read back. The colour settings hold the
// system colour's name as stored in a layout ("clBtnFace", "clHighlight", "clMenuText",
// "clInactiveCaption", …) or a colour in "#rrggbb" form, as layoutColor() reads them. Only Active
// acts on what shows: the form has no menu, so the menu settings only wait.
class FlatPainter : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool Active READ active WRITE setActive)
    Q_PROPERTY(QFont Font READ font WRITE setFont)
    Q_PROPERTY(QString Color MEMBER m_color)
    Q_PROPERTY(QString IconBackColor MEMBER m_iconBackColor)
    Q_PROPERTY(QString MenuBarColor MEMBER m_menuBarColor)
    Q_PROPERTY(QString SeparatorColor MEMBER m_separatorColor)
    Q_PROPERTY(QString SelectColor MEMBER m_selectColor)
    Q_PROPERTY(QString SelectBorderColor MEMBER m_selectBorderColor)
    Q_PROPERTY(QString CheckedColor MEMBER m_checkedColor)
    Q_PROPERTY(QString SelectFontColor MEMBER m_selectFontColor)
    Q_PROPERTY(QString DisabledColor MEMBER m_disabledColor)
    Q_PROPERTY(int DimLevel MEMBER m_dimLevel)
    Q_PROPERTY(int GrayLevel MEMBER m_grayLevel)
    Q_PROPERTY(int IconWidth MEMBER m_iconWidth)
    Q_PROPERTY(bool DrawSelect MEMBER m_drawSelect)
    Q_PROPERTY(bool UseSystemColors MEMBER m_useSystemColors)
    Q_PROPERTY(bool DrawMenuBar MEMBER m_drawMenuBar)
    Q_PROPERTY(bool FlatMenu MEMBER m_flatMenu)
    Q_PROPERTY(bool Gradient MEMBER m_gradient)
    Q_PROPERTY(bool AutoDetect MEMBER m_autoDetect)
    Q_PROPERTY(bool UseDimColor MEMBER m_useDimColor)
    Q_PROPERTY(bool OverrideOwnerDraw MEMBER m_overrideOwnerDraw)

public:
    explicit FlatPainter(QObject* parent = nullptr);
    ~FlatPainter() override;

    bool active() const { return m_active; }
    // Turning it off restores the normal style at once; turning it on takes effect at
    // once when the form has finished loading, otherwise in loaded().
    void setActive(bool on);

    QFont font() const { return m_font; }
    void setFont(const QFont& font) { m_font = font; }

    // Called by the layout loader after every component of the form exists.
    Q_INVOKABLE void loaded();

    // True when the widget currently carries the flat style of some painter.
    static bool isFlat(const QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* form() const;
    void apply();
    void restore();
    void watch(QObject* container);
    void take(QWidget* widget);

    bool m_active = false;
    bool m_loaded = false;
    QFont m_font;
    QString m_color = QStringLiteral("clBtnFace");
    QString m_iconBackColor = QStringLiteral("clBtnFace");
    QString m_menuBarColor = QStringLiteral("clBtnFace");
    QString m_separatorColor = QStringLiteral("clBtnFace");
    QString m_selectColor = QStringLiteral("clHighlight");
    QString m_selectBorderColor = QStringLiteral("clHighlight");
    QString m_checkedColor = QStringLiteral("clHighlight");
    QString m_selectFontColor = QStringLiteral("clMenuText");
    QString m_disabledColor = QStringLiteral("clInactiveCaption");
    int m_dimLevel = 30;
    int m_grayLevel = 10;
    int m_iconWidth = 24;
    bool m_drawSelect = true;
    bool m_useSystemColors = true;
    bool m_drawMenuBar = false;
    bool m_flatMenu = false;
    bool m_gradient = false;
    bool m_autoDetect = false;
    bool m_useDimColor = false;
    bool m_overrideOwnerDraw = false;
    QStyle* m_style = nullptr;
    QList<QPointer<QObject>> m_watched;
    QList<QPointer<QWidget>> m_flattened;
};

} // namespace platform::forms
