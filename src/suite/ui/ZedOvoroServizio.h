#pragma once
// The help and decoding service on the company database: decoding of every kind of the
// catalogue (ZedOvoroCatalogo.h) and the search window (AiutoRicerca.h), through the program's
// GestDb connection. See ZedOvoro.h for what callers may rely on.
#include "suite/ui/AiutoRicerca.h"
#include "suite/ui/ZedOvoro.h"

#include <QColor>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

// The service's host window: hidden unless a search shows in it.
class FinestraOspite : public QWidget, public OspiteZedOvoro {
    Q_OBJECT
public:
    explicit FinestraOspite(QWidget *parent = nullptr);
    bool Visible() const override { return isVisible(); }
    bool SetFocus() override;
    // "Aggiorna" reloads the open search; other commands are ignored.
    void ButtonComando(const QString &psKey) override;
    void HideFrm() override { hide(); }
    QString nomeFinestraAttiva() const override;

    // The search window open in the host (null when none).
    void impostaAttiva(FrmAiuto *f) { m_attiva = f; }
    FrmAiuto *attiva() const { return m_attiva; }

private:
    QPointer<FrmAiuto> m_attiva;
};

class ZedOvoroDb : public ZedOvoro {
public:
    ZedOvoroDb();
    ~ZedOvoroDb() override;

    void Inizializza(QWidget *finestraPrincipale, MenuClient *menu, GestDb *gestDb, const QString &keyDb,
                     const QColor &colNormale, const QColor &colErrore, const QString &dimImmagini,
                     const QString &formatoData) override;
    void ImpParametro(const QString &nome, const QVariant &valore) override;
    QVariant LeggiParametro(const QString &nome) const override;
    OspiteZedOvoro *FrmOspite() override { return m_ospite; }
    RicercaZedOvoro &Ricerca() override { return m_ricerca; }
    FinestraAiutoZedOvoro &FrmAiuto() override { return m_frmAiuto; }

    int DecodCodice(const QString &tipo, QWidget *codice, QWidget *descrizione, const QVariantList &chiavi, bool soloDecod,
                    const QString &testo, int flag, QVariantList &campi, const Filtro &filtro) override;
    int DecodCampi(const QString &tipo, const QVariant &codice, QVariant &valore, const QVariantList &chiavi,
                   FormaValore forma, const QString &nomeCampo, QVariantList &campi, const Filtro &filtro) override;
    int DecodCodiceBox(const QString &tabella, const QString &colonnaChiave, QWidget *codice, QWidget *descrizione,
                       const QString &campoDescrizione, const Filtro &filtro) override;
    int ConfermaScelta(const QString &tabella, const QString &colonnaChiave, const QVariant &valore, QVariant &ritorno,
                       const QString &colonnaRitorno, const Filtro &filtro) override;
    int ApriAiuto(const QString &tipo, QWidget *codice, QWidget *descrizione, int tasto, QWidget *finestraAttiva,
                  const QVariantList &selettore, int &scelto, const QVariant &valore, const QString &campi,
                  const Filtro &filtro) override;
    bool ImpNumTxt(const QString &moneta, const QDate &data, QLineEdit *box, QDate &dataCambio, const QString &maschera,
                   bool flag1, bool flag2) override;

    // Called with every search window just before it runs modally (tests drive it from here).
    static std::function<void(::FrmAiuto *)> &primaDiMostrare();

    // A statement with its bound values.
    struct Istruzione {
        QString sql;
        QVariantList valori;
    };
    // The statements a decoding of `codice` runs (DecodCodice, DecodCampi), in order, each only
    // while those before it found nothing (an article's code, then its barcode); none for a blank
    // code or one the kind cannot have. Tests read their plans.
    std::vector<Istruzione> istruzioniDecodifica(const QString &tipo, const QString &codice, const QVariantList &chiavi,
                                                 const QStringList &campi, const Filtro &filtro) const;

private:
    struct Risultato;
    struct Lettura;
    Lettura lettura(const QString &tipo, const QString &codice, const QVariantList &chiavi, const QStringList &campi,
                    const Filtro &filtro, const QString &descrizioneAlternativa = QString()) const;
    Risultato decodifica(const QString &tipo, const QString &codice, const QVariantList &chiavi, const QStringList &campi,
                         const Filtro &filtro, const QString &descrizioneAlternativa = QString());
    GestDb &db() const;

    MenuClient *m_menu = nullptr;
    GestDb *m_db = nullptr;
    QString m_keyDb;
    QColor m_colNormale, m_colErrore;
    QString m_formatoData;
    QHash<QString, QVariant> m_parametri;
    FinestraOspite *m_ospite = nullptr;
    RicercaZedOvoro m_ricerca;
    FinestraAiutoZedOvoro m_frmAiuto;
};
