/*
 * A single icon-font object, created on the first call to Instance and never deleted. When the
 * family is missing, the constructor tries to register it from the resource path. It sets the
 * family only if the family is then listed, and the pixel size regardless.
 */
#include "views/common/controls/fontawesomeicons.h"

#include <QFontDatabase>
#include <QPushButton>

namespace {
const char *const kFamily = "FontAwesome";
}

FontAwesomeIcons &FontAwesomeIcons::Instance()
{
    // A function-local static, so the object is built once on first use.
    static FontAwesomeIcons *instance = new FontAwesomeIcons;
    return *instance;
}

FontAwesomeIcons::FontAwesomeIcons()
{
    const QString family = QString::fromLatin1(kFamily);
    if (!QFontDatabase::families().contains(family))
        QFontDatabase::addApplicationFont(QStringLiteral(":/Font/fontawesome"));
    if (QFontDatabase::families().contains(family)) {
        m_font.setFamily(family);
        m_font.setHintingPreference(QFont::PreferNoHinting);
    }
    m_font.setPixelSize(16);
}

void FontAwesomeIcons::setIconleading(QPushButton *button, IconIdentity id) const
{
    if (!button)
        return;
    // Puts the icon, then a blank, then the existing text; a second call adds a second icon.
    button->setText(QString(getIconChar(id)) + QLatin1Char(' ') + button->text());
    button->setFont(m_font);
}
