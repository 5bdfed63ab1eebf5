#pragma once
// Process-wide signal hub: the library's slot lists announce changed slot names
// here and the open editor window follows them. Lives on the GUI thread; its
// connections are direct, so receivers run inside the emitting handler.

#include "library/amxtype.h"

#include <QObject>
#include <QString>
#include <QStringList>

class Singleton : public QObject
{
    Q_OBJECT
public:
    static Singleton *instance();

signals:
    void addFileToAmx(QStringList paths);
    void amxNameChange(AmxType amxType, QString name, int index);
    void irNameChange(QString name, int index);
    void dsNameChange(QString name, int index);

private:
    Singleton();
};
