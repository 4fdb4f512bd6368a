#pragma once
// Another desk on the invoice a test has open: the lock row of this program deleted by another
// hand, and the lock then taken by another program of the same user at the same terminal (an
// instance of its own), so that no write of this program may take it again. The words every
// write refused for it shows.
#include "common/Blocchi.h"
#include "suite/core/GestDb.h"
#include "suite/core/MenuClient.h"
#include "suite/core/MenuClientFinto.h"

#include <QString>
#include <QStringList>
#include <algorithm>
#include <memory>
#include <gtest/gtest.h>

namespace prova {

inline const QString RigaDiBloccoPersa = QStringLiteral("La riga di blocco non esiste più");

// Whether one of the texts the clerk was shown gives the refusal of a write without its lock.
inline bool rifiutoSenzaBlocco(const QStringList &testi)
{
    return std::any_of(testi.begin(), testi.end(), [](const QString &t) { return t.contains(RigaDiBloccoPersa); });
}

class AltroBanco {
public:
    // Deletes this program's row of the lock of invoice (anno, numero) and takes the lock as the
    // other program, under the user and terminal of `menu`.
    void prende(GestDb &db, const QString &chiaveDb, MenuClient &menu, int anno, qint32 numero)
    {
        db.EseguiParametri(chiaveDb, QStringLiteral("DELETE FROM LockGest WHERE Anno = ? AND NumReg = ?"), {anno, numero});
        m_menu.impostaUtente(menu.NomeUtente());
        m_menu.impostaTerminale(menu.NomeTerminale());
        m_blocchi = std::make_unique<Comune::GestoreBlocchi>(db, chiaveDb, &m_menu, QStringLiteral("altro-banco"));
        QString utente, gestione = QStringLiteral("F"), varie;
        int modo = -1;
        ASSERT_EQ(m_blocchi->BloccaDoc(QStringLiteral("S"), QStringLiteral("F"), anno, numero, modo, false, m_chiave,
                                       QStringLiteral("la Fattura"), utente, gestione, varie),
                  Comune::EsitoBlocco::Preso);
    }
    ~AltroBanco()
    {
        if (m_blocchi)
            m_blocchi->SbloccaDoc(&m_chiave, true);
    }

private:
    MenuClientFinto m_menu;
    std::unique_ptr<Comune::GestoreBlocchi> m_blocchi;
    QString m_chiave;
};

}  // namespace prova
