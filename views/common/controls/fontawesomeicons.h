#pragma once
// Icon font for buttons: the "FontAwesome" family when the system has it
// (nothing is shipped under ":/Font/fontawesome"), else the default family,
// always at 16 pixels.

#include <QChar>
#include <QFont>

class QPushButton;

class FontAwesomeIcons
{
public:
    // Character codes of the icon font.
    enum IconIdentity : ushort {
        icon_check = 0xf00c,
        icon_times = 0xf00d,
        icon_cog = 0xf013,
        icon_trash_o = 0xf014,
        icon_download = 0xf019,
        icon_refresh = 0xf021,
        icon_play = 0xf04b,
        icon_pause = 0xf04c,
        icon_stop = 0xf04d,
        icon_plus = 0xf067,
        icon_minus = 0xf068,
        icon_folder_open = 0xf07c,
        icon_upload = 0xf093,
        icon_save = 0xf0c7,
        icon_exchange = 0xf0ec,
    };

    // The one object, created on first use (needs a running application).
    static FontAwesomeIcons &Instance();

    QFont getFont() const { return m_font; }
    QChar getIconChar(IconIdentity id) const { return QChar(static_cast<ushort>(id)); }
    // Puts the icon and a blank in front of the button's text and gives the
    // button the icon font.
    void setIconleading(QPushButton *button, IconIdentity id) const;

private:
    FontAwesomeIcons();
    FontAwesomeIcons(const FontAwesomeIcons &) = delete;
    FontAwesomeIcons &operator=(const FontAwesomeIcons &) = delete;

    QFont m_font;
};
