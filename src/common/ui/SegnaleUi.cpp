/*
 * Picks the first installed command-line player and hands it the sound, written to a temporary WAV
 * file when it is not a file already.
 */
#include "common/ui/SegnaleUi.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace Comune {

void RiproduciConSistema(const Suono &s)
{
    QString lettore;
    for (const char *p : {"aplay", "paplay", "pw-play"}) {
        lettore = QStandardPaths::findExecutable(QString::fromLatin1(p));
        if (!lettore.isEmpty())
            break;
    }
    switch (s.genere) {
    case Suono::Genere::BeepSistema:
        QApplication::beep();
        return;
    case Suono::Genere::Tono:
    case Suono::Genere::Immagine: {
        if (lettore.isEmpty()) {
            QApplication::beep();
            return;
        }
        const QByteArray w = s.genere == Suono::Genere::Tono
                                 ? CreaTonoWav(static_cast<float>(s.frequenza), s.durata)
                                 : s.wave;
        QTemporaryFile f(QDir::tempPath() + QStringLiteral("/segnale-XXXXXX.wav"));
        if (!f.open() || f.write(w) != w.size())
            return;
        f.flush();
        // Waits for the player to end, because the temporary file is deleted when f goes out of
        // scope; a detached player could find it gone. The flush before it puts the bytes where
        // another process can read them.
        QProcess::execute(lettore, {f.fileName()});
        return;
    }
    case Suono::Genere::File:
        if (!lettore.isEmpty() && QFileInfo::exists(s.file))
            QProcess::startDetached(lettore, {s.file});
        return;
    }
}

}  // namespace Comune
