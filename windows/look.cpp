// SPDX-FileCopyrightText: 2026 The express-test developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "look.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QHash>
#include <QLabel>
#include <QPointer>
#include <QResource>
#include <QStringList>
#include <QWidget>

namespace look {
namespace {

constexpr char kRoleProperty[] = "expressAccessibleRole";

// Asked for the most derived class first, so it comes before the toolkit's own interface.
QAccessibleInterface* interfaceWithRole(const QString&, QObject* object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    const QVariant role = object->property(kRoleProperty);
    if (!role.isValid())
        return nullptr;
    return new QAccessibleWidget(static_cast<QWidget*>(object),
                                 static_cast<QAccessible::Role>(role.toInt()));
}

// Qt tells assistive tools where the focus is only when the focus moves. A window that becomes
// active again with its focus where it was (the start window, once About has gone) is then
// announced without it: a screen reader says the caption and nothing of the button. Said again
// once the activation itself has been handled, the focus is heard; where it was already heard,
// the screen reader knows it and stays silent.
class FocusAnnouncer : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::WindowActivate) {
            QPointer<QWidget> window = static_cast<QWidget*>(watched);
            QMetaObject::invokeMethod(
                this,
                [window] {
                    QWidget* focus = QApplication::focusWidget();
                    if (window && window->isActiveWindow() && focus && focus->window() == window) {
                        QAccessibleEvent focused(focus, QAccessible::Focus);
                        QAccessible::updateAccessibility(&focused);
                    }
                },
                Qt::QueuedConnection);
        }
        return false;
    }
};

// The face of Liberation Serif built into the program in the given style, made known to the
// font database the first time a window asks for it: each face read costs the first window its
// time on screen, and only the verdicts use the bold italic. Its family's name, which is its
// own where the program carries the faces cut down (a browser: Liberation is a name reserved for
// the faces whole); empty where the program carries no such face.
QString carryFace(const QString& style)
{
    static QHash<QString, QString> carried;
    auto it = carried.constFind(style);
    if (it == carried.cend()) {
        const QResource face(QLatin1String(":/fonts/LiberationSerif-%1.ttf").arg(style));
        QStringList families;
        // The program's own resources outlive the font database: it reads them in place.
        if (face.isValid())
            families = QFontDatabase::applicationFontFamilies(
                QFontDatabase::addApplicationFontFromData(face.uncompressedData()));
        it = carried.insert(style, families.value(0));
    }
    return *it;
}

// Times New Roman, which the windows are designed in, where the system has the face itself
// (Windows). Elsewhere its metric twin stands in, so that every text keeps its lines: the copy
// of Liberation Serif built into the program where there is one (Wine, a browser: what they
// would pick for the name is whatever serif face is installed), else the system's, which
// fontconfig would give for the name anyway.
QFont designedSerif(const QString& style)
{
    const QString designed = QStringLiteral("Times New Roman");
    static const bool installed = [&designed] {
        if (QFontDatabase::families().contains(designed))
            return true;
        const QString carried = carryFace(QStringLiteral("Regular"));
        QFont::insertSubstitution(designed,
                                  carried.isEmpty() ? QStringLiteral("Liberation Serif") : carried);
        return false;
    }();
    QFont font(designed);
    // The carried face laid out by its design widths, as on Linux, not by widths rounded to
    // whole pixels glyph by glyph, which add up to another line break in the longer verdicts
    // (on Windows this asks for DirectWrite).
    if (!installed && !carryFace(style).isEmpty())
        font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

} // namespace

QFont textFont()
{
    QFont font = designedSerif(QStringLiteral("Regular"));
    font.setPointSizeF(12);
    return font;
}

QFont verdictFont()
{
    QFont font = designedSerif(QStringLiteral("BoldItalic"));
    font.setPointSizeF(14.25);
    font.setBold(true);
    font.setItalic(true);
    return font;
}

QIcon windowIcon()
{
    QIcon icon;
    for (int size : {16, 32, 48}) // the sizes built into the program
        icon.addFile(QString(":/icons/express-test-%1.png").arg(size), QSize(size, size));
    return icon;
}

QString shown(const char* text)
{
    return QString::fromUtf8(text).replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

void setUpClient(QWidget* client, QSize size)
{
    client->setBackgroundRole(kSystemColour0);
    client->setAutoFillBackground(true);
    client->setFixedSize(size);
}

void setUpWindow(QWidget* window, const char* name, const char* caption)
{
    window->setObjectName(QString::fromLatin1(name));
    // Tells the windows apart where captions repeat (two verdicts share each caption).
    window->setWindowRole(QString::fromLatin1(name));
    window->setWindowTitle(QString::fromUtf8(caption));
    window->setWindowIcon(windowIcon());
    static FocusAnnouncer* const announcer = new FocusAnnouncer(qApp);
    window->installEventFilter(announcer);
}

void setAccessibleRole(QWidget* widget, QAccessible::Role role)
{
    static const bool installed = [] {
        QAccessible::installFactory(interfaceWithRole);
        return true;
    }();
    Q_UNUSED(installed);
    widget->setProperty(kRoleProperty, static_cast<int>(role));
}

QLabel* addText(QWidget* parent, const char* name, const char* text, QRect where, QFont font,
                Qt::Alignment alignment)
{
    auto* label = new QLabel(shown(text), parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(where);
    label->setFont(font);
    label->setWordWrap(true);
    label->setAlignment(alignment | Qt::AlignTop);
    label->setBackgroundRole(kSystemColour0);
    label->setForegroundRole(QPalette::WindowText);
    label->setAutoFillBackground(true);
    return label;
}

} // namespace look
