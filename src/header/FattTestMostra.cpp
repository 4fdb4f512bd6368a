// The whole stored header decoded when it is shown: one read of the header joined to its code
// tables fills every description, the page-5 boxes and the cache of the shown invoice, then the
// decoders that need lookups of their own run in a fixed order.
#include "header/FattTest.h"
#include "header/FattTestInterno.h"

#include "common/TabelleCodici.h"
#include "shell/MsgCom.h"
#include "suite/core/Funzioni.h"
#include "suite/core/GestDb.h"
#include "suite/core/Piani.h"
#include "suite/core/StatoProgramma.h"
#include "suite/ui/ZedOvoro.h"

#include <QHash>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlError>

using namespace Qt::Literals::StringLiterals;

namespace {

using namespace FattTestInterno;

// The columns read, by the qualified name the decoding asks them by. Several tables have a
// "Descrizione" or "RagSoc": each goes out under an alias of its own.
const char *const kColonne[] = {
    "FattDocumenti.Descrizione", "FattDocumenti.MagCausale", "FattDocumenti.DoveStampoDesLung",
    "FattDocumenti.Listino", "FattDocumenti.TabSconti", "FattDocumenti.Segno", "FattDocumenti.Pagamento",
    "FattDocumenti.RegimeMargine", "FattDocumenti.PrefRegIva",
    "PianoConti.RagSoc", "PianoConti.Pagamento", "PianoConti.Pagamento2",
    "MagCausali.QualeImporto", "MagCausali.TipoMov", "MagCausali.CarScar", "MagCausali.Segno", "MagCausali.Prov",
    "MagCausali.Dest", "MagCausali.Descrizione",
    "PianoConti.RagSoc2", "PianoConti.Descrizione", "PianoConti.Indirizzo", "PianoConti.CAP", "PianoConti.Localita",
    "PianoConti.Pr", "PianoConti.Stato", "PianoConti.Telefono", "PianoConti.PartIva", "PianoConti.CodFisc",
    "PianoConti.Provv1", "PianoConti.Provv2", "PianoConti.DataChiu", "PianoConti.Fido", "PianoConti.Spesa",
    "PianoConti.DicIntenti", "PianoConti.Rischio", "PianoConti.NoteCF", "PianoConti.Listino",
    "PianoConti.Categoria", "PianoConti.Zona", "PianoConti.GruppoContr", "PianoConti.MastroContr",
    "PianoConti.ContoContr", "PianoConti.CassaPrev",
    "Stati.Iso", "Listini.Moneta", "Listini.Descrizione", "Listini.Ivato", "Listini.Sconto", "Listini.ScoSomSost",
    "Pagamenti.Descrizione", "Pagamenti.NotaFissa", "Banche.Descrizione", "TabIva.Descrizione",
    "Magazzini.Descrizione", "Monete.Descrizione", "Agenti.RagSoc", "Agenti.Provv", "AgentiBis.RagSoc",
    "AgentiBis.Provv",
    "IndSped.RagSoc", "IndSped.RagSoc2", "IndSped.Indirizzo", "IndSped.CAP", "IndSped.Localita", "IndSped.Pr",
    "IndSped.Stato", "Vettori.RagSoc", "Vettori.Indirizzo", "Vettori.CAP", "Vettori.Localita", "Vettori.Pr",
    "Vettori.Targa", "CauTrasporti.Descrizione", "AspettoBeni.Descrizione", "Rese.Descrizione",
    "Trasporti.Descrizione",
    "Lingue.Descrizione", "Causali.CoPartGruppo", "Causali.CoPartMastro", "Causali.CoPartConto", "Causali.NotaVar",
    "Causali.SplitPay", "Causali.PercRitAcc", "Causali.Causale", "PianoConti.PercRitAcc", "Contratti.Descrizione",
    "PianoConti.FEAllegPdf", "BancaDitta.Descrizione",
    // The joined tables' keys: Null where the header's code names no row.
    "FattDocumenti.FattDocumento", "PianoConti.Conto", "Listini.Listino", "Pagamenti.Pagamento", "Banche.Banca",
    "TabIva.Iva", "Magazzini.Magazzino", "Monete.Moneta", "Agenti.Agente", "AgentiBis.Agente", "Lingue.Lingua",
    "Contratti.Contratto", "BancaDitta.Banca", "IndSped.IndSped", "Vettori.Vettore", "CauTrasporti.CauTrasporto",
    "AspettoBeni.AspettoBene", "Rese.Resa", "Trasporti.Trasporto",
};

// The codes whose description comes from the join, each with its table's key. A code another
// program left that names no row is shown as the decoding of a typed one shows it, so that a
// save writing it again refuses it as it refuses a typed one.
struct CodiceUnito {
    int indice;
    const char *descrizione;
    const char *chiave;
};
const CodiceUnito kCodiciUniti[] = {
    {40, "FattDocumenti.Descrizione", "FattDocumenti.FattDocumento"},
    {200, "Listini.Descrizione", "Listini.Listino"},
    {220, "Pagamenti.Descrizione", "Pagamenti.Pagamento"},
    {250, "Banche.Descrizione", "Banche.Banca"},
    {270, "TabIva.Descrizione", "TabIva.Iva"},
    {290, "Magazzini.Descrizione", "Magazzini.Magazzino"},
    {400, "Monete.Descrizione", "Monete.Moneta"},
    {480, "Agenti.RagSoc", "Agenti.Agente"},
    {500, "AgentiBis.RagSoc", "AgentiBis.Agente"},
    {560, "Lingue.Descrizione", "Lingue.Lingua"},
    {700, "BancaDitta.Descrizione", "BancaDitta.Banca"},
    {1400, "Contratti.Descrizione", "Contratti.Contratto"},
};

// Each code table joined to the header (or to the document type), by alias. A join that finds
// nothing leaves its columns Null, which read as blank.
const char *const kJoin[] = {
    "FattDocumenti ON FatTest.FattDocumento = FattDocumenti.FattDocumento",
    "Pagamenti ON FatTest.Pagamento = Pagamenti.Pagamento",
    "Listini ON FatTest.Listino = Listini.Listino",
    "Banche ON FatTest.Banca = Banche.Banca",
    "TabIva ON FatTest.Iva = TabIva.Iva",
    "Monete ON FatTest.Moneta = Monete.Moneta",
    "Vettori ON FatTest.Vettore = Vettori.Vettore",
    "CauTrasporti ON FatTest.CauTrasporto = CauTrasporti.CauTrasporto",
    "AspettoBeni ON FatTest.AspettoBene = AspettoBeni.AspettoBene",
    "Trasporti ON FatTest.Trasporto = Trasporti.Trasporto",
    "Rese ON FatTest.Resa = Rese.Resa",
    "MagCausali ON FattDocumenti.MagCausale = MagCausali.MagCausale",
    "PianoConti ON FatTest.ContoCli = PianoConti.Conto AND FatTest.MastroCli = PianoConti.Mastro"
    " AND FatTest.GruppoCli = PianoConti.Gruppo",
    // The shipping address must belong to the invoice's customer.
    "IndSped ON FatTest.IndSped = IndSped.IndSped AND FatTest.ContoCli = IndSped.Conto"
    " AND FatTest.MastroCli = IndSped.Mastro AND FatTest.GruppoCli = IndSped.Gruppo",
    "Stati ON PianoConti.Stato = Stati.Stato",
    "Agenti ON FatTest.Agente1 = Agenti.Agente",
    "Agenti AgentiBis ON FatTest.Agente2 = AgentiBis.Agente",
    "Magazzini ON FatTest.MagazzProv = Magazzini.Magazzino",
    "Contratti ON FatTest.Contratto = Contratti.Contratto",
    "Lingue ON FatTest.Lingua = Lingue.Lingua",
    "Causali ON FattDocumenti.Causale = Causali.Causale",
    "Banche BancaDitta ON FatTest.FeBanca = BancaDitta.Banca",
};

// The texts of the cache taken from their columns as read.
const std::pair<QString frmFattTest::*, const char *> kCacheTesti[] = {
    {&frmFattTest::msMagCausale, "FattDocumenti.MagCausale"},
    {&frmFattTest::msTabSconti, "FattDocumenti.TabSconti"},
    {&frmFattTest::msSegnoDoc, "FattDocumenti.Segno"},
    {&frmFattTest::msCausaleCont, "Causali.Causale"},
    {&frmFattTest::msCoPartGruppo, "Causali.CoPartGruppo"},
    {&frmFattTest::msCoPartMastro, "Causali.CoPartMastro"},
    {&frmFattTest::msCoPartConto, "Causali.CoPartConto"},
    {&frmFattTest::msPagNotaFissa, "Pagamenti.NotaFissa"},
    {&frmFattTest::msListinoDoc, "FattDocumenti.Listino"},
    {&frmFattTest::msDoveStampoDesLung, "FattDocumenti.DoveStampoDesLung"},
    {&frmFattTest::msRegimeMargine, "FattDocumenti.RegimeMargine"},
    {&frmFattTest::msListinoIvato, "Listini.Ivato"},
    {&frmFattTest::msListinoMoneta, "Listini.Moneta"},
    {&frmFattTest::msListinoSconto, "Listini.Sconto"},
    {&frmFattTest::msListinoScoSomSost, "Listini.ScoSomSost"},
    {&frmFattTest::msCauTipoMov, "MagCausali.TipoMov"},
    {&frmFattTest::msCauCarScar, "MagCausali.CarScar"},
    {&frmFattTest::msCauSegno, "MagCausali.Segno"},
    {&frmFattTest::msCauProv, "MagCausali.Prov"},
    {&frmFattTest::msCauDest, "MagCausali.Dest"},
    {&frmFattTest::msCauDescrizione, "MagCausali.Descrizione"},
    {&frmFattTest::msCliListino, "PianoConti.Listino"},
    {&frmFattTest::msCliProvv1, "PianoConti.Provv1"},
    {&frmFattTest::msCliProvv2, "PianoConti.Provv2"},
    {&frmFattTest::msCliSpesa, "PianoConti.Spesa"},
    {&frmFattTest::msCliCategoria, "PianoConti.Categoria"},
    {&frmFattTest::msCliZona, "PianoConti.Zona"},
    {&frmFattTest::msGruppoContr, "PianoConti.GruppoContr"},
    {&frmFattTest::msMastroContr, "PianoConti.MastroContr"},
    {&frmFattTest::msContoContr, "PianoConti.ContoContr"},
    {&frmFattTest::msCliPagamento, "PianoConti.Pagamento"},
    {&frmFattTest::msCliPagamento2, "PianoConti.Pagamento2"},
    {&frmFattTest::msCliDicIntenti, "PianoConti.DicIntenti"},
    {&frmFattTest::msPagamentoDoc, "FattDocumenti.Pagamento"},
    {&frmFattTest::msFEAllegPdf, "PianoConti.FEAllegPdf"},
};

const QString kClasseAttr = u"PdcClasseAttr"_s;

QString tabellaTesta() { return stato().gsTabTesta.isEmpty() ? u"FatTest"_s : stato().gsTabTesta; }

// The class-attribute column the settings name, when the customers' table has it; a setting
// that names no column of the table selects nothing (a name from settings never reaches the SQL
// unchecked).
QString colonnaClasse(const QString &classe)
{
    if (Funzioni::Vuoto(classe))
        return {};
    const QString nome = kClasseAttr + classe.trimmed();
    static const QRegularExpression semplice(u"^[A-Za-z0-9_]+$"_s);
    if (!semplice.match(nome).hasMatch() || !stato().gestDb->EsisteCampo(stato().gsKeyDb, u"PianoConti"_s, nome))
        return {};
    return nome;
}

}  // namespace

// One header row with its joined columns, by qualified name; every column blank when the row is
// gone.
class frmFattTest::TestataDecodificata {
public:
    bool trovata = false;
    QHash<QString, QVariant> valori;

    QVariant v(const QString &nome) const { return valori.value(nome.toLower()); }
    QString t(const QString &nome) const
    {
        const QVariant x = v(nome);
        return x.isNull() ? QString() : x.toString();
    }
    bool vuoto(const QString &nome) const { return Funzioni::Vuoto(t(nome)); }
};

void frmFattTest::MostraTutto()
{
    const QString classe = colonnaClasse(impostazioni().msClasseRegConf);
    QStringList scelte;
    int n = 0;
    for (const char *c : kColonne)
        scelte << QString::fromLatin1(c) + u" AS c"_s + QString::number(n++);
    if (!classe.isEmpty())
        scelte << u"PianoConti."_s + classe + u" AS c"_s + QString::number(n++);
    QString sql = u"SELECT "_s + scelte.join(u", "_s) + u" FROM "_s + tabellaTesta() + u" FatTest"_s;
    // The customer's account and shipping address by their keys, whatever the statistics say
    // (a LEFT JOIN's right table that they call tiny is otherwise read whole).
    const ::Motore motore = stato().gestDb->Motore(stato().gsKeyDb);
    for (const char *j : kJoin) {
        QString unione = QString::fromLatin1(j);
        const QString tabella = unione.section(u' ', 0, 0);
        if (tabella == u"PianoConti" || tabella == u"IndSped")
            unione = Piani::PerChiave(motore, tabella) + unione.mid(tabella.size());
        sql += u" LEFT JOIN "_s + unione;
    }
    sql += u" WHERE FatTest.Anno = ? AND FatTest.NumRif = ?"_s;

    // Run at every invoice the user moves to: the statement is kept prepared on the connection.
    TestataDecodificata r;
    {
        const auto q = stato().gestDb->Preparata(stato().gsKeyDb, sql);
        q->bindValue(0, Funzioni::ValInt(txt(20)->text()));
        q->bindValue(1, Funzioni::ValLong(txt(10)->text()));
        if (!q->exec()) {
            const QSqlError e = q->lastError();
            q->finish();
            throw erroreDaSql(e, stato().gestDb->Motore(stato().gsKeyDb), sql);
        }
        if (q->next()) {
            r.trovata = true;
            int i = 0;
            for (const char *c : kColonne)
                r.valori.insert(QString::fromLatin1(c).toLower(), q->value(i++));
            if (!classe.isEmpty())
                r.valori.insert((u"PianoConti."_s + kClasseAttr).toLower(), q->value(i));
        }
        q->finish();
    }

    if (!r.trovata) {
        // Deleted by another user since the page read it: nothing of it is decoded, the clerk is
        // told and the page goes back to the search once this display has finished.
        SvuotaDecodifica();
        frmMsgCom::msg(u"Il record è stato cancellato da un altro utente"_s);
        miIndiceAttivo = -10;
        timComPag.start();
        return;
    }
    mostraDecodificata(r);
}

void frmFattTest::mostraDecodificata(const TestataDecodificata &r)
{
    const auto numero = [&r](const QString &nome) { return Funzioni::ValDbl(r.t(nome)); };

    for (const CodiceUnito &c : kCodiciUniti) {
        const bool manca = !Funzioni::Vuoto(txt(c.indice)) && r.v(QString::fromLatin1(c.chiave)).isNull();
        lab(c.indice)->setText(manca ? TestoInesistente : r.t(QString::fromLatin1(c.descrizione)));
    }

    label1(80)->setText(uguale(txt(86)->text(), u"2"_s) ? u"Fornitore:"_s : u"Cliente:"_s);
    for (const auto &[variabile, colonna] : kCacheTesti)
        this->*variabile = r.t(QString::fromLatin1(colonna));
    // A document type without causal follows its sign.
    msNotaVar = Funzioni::Vuoto(msCausaleCont) ? u"T"_s : r.t(u"Causali.NotaVar"_s);
    mbSplitPay = uguale(r.t(u"Causali.SplitPay"_s), u"S"_s);
    MostraDocNotaCred();
    msPrefRegIva = r.t(u"FattDocumenti.PrefRegIva"_s);
    if (Funzioni::Vuoto(msPrefRegIva))
        msPrefRegIva = variabileMenu(u"Ditta.RegIvaVen"_s);
    txt(50)->setEnabled(true);
    msQualeImporto = oppure(r.t(u"MagCausali.QualeImporto"_s).trimmed(), u"L"_s);
    const ImpostazioniTestata &imp = impostazioni();
    msTipOpeMatr = Comune::TipoMovMatrDaCau(msCauTipoMov, msCauCarScar, msCauProv, msCauSegno,
                                            imp.msMatrCausaliRientro, msMagCausale, imp.msMatrCausaliNoMovCar);
    msTipOpeLotto = Comune::CalcLottoTipOpe(msCauTipoMov, msCauCarScar, msCauSegno, msMagCausale,
                                            imp.msLottiCausaliNoMovCar);
    mdCauPercRitAcc = numero(u"Causali.PercRitAcc"_s);
    mdCliPercRitAcc = numero(u"PianoConti.PercRitAcc"_s);
    mbCassaPrev = uguale(r.t(u"PianoConti.CassaPrev"_s), u"S"_s);
    // After the causal's price choice and the list's currency, which it may clear.
    AbilListino(false, true);

    // The customer.
    lab(80)->setText(r.vuoto(u"PianoConti.RagSoc"_s) ? r.t(u"PianoConti.Descrizione"_s) : r.t(u"PianoConti.RagSoc"_s));
    lab(81)->setText(r.t(u"PianoConti.RagSoc2"_s));
    lab(82)->setText(r.t(u"PianoConti.Indirizzo"_s));
    lab(83)->setText(QStringList{r.t(u"PianoConti.CAP"_s), r.t(u"PianoConti.Localita"_s), r.t(u"PianoConti.Pr"_s),
                                 r.t(u"PianoConti.Stato"_s)}
                         .join(u' '));
    const QString numeroFiscale =
        r.vuoto(u"PianoConti.PartIva"_s) ? r.t(u"PianoConti.CodFisc"_s) : r.t(u"PianoConti.PartIva"_s);
    lab(1650)->setText(r.t(u"PianoConti.Rischio"_s));
    lab(92)->setText(lab(1650)->text());
    const QString nota = r.t(u"PianoConti.NoteCF"_s);
    txtm(1600)->setPlainText(nota);
    MostraAvvisoNota(nota);
    lab(84)->setText(ConIso(r.t(u"Stati.Iso"_s), numeroFiscale));
    lab(85)->setText(r.t(u"PianoConti.Telefono"_s));
    MostraChiuso(!Funzioni::Vuoto(r.v(u"PianoConti.DataChiu"_s), Funzioni::TipoDato::Data));
    MostraFido(r.v(u"PianoConti.Fido"_s));
    msPdcClasseAttr = r.t(u"PianoConti."_s + kClasseAttr);

    if (!Funzioni::Vuoto(txt(80)) && r.v(u"PianoConti.Conto"_s).isNull())
        lab(80)->setText(TestoInesistente);

    // The other codes of the header.
    lab(481)->setText(r.t(u"Agenti.Provv"_s));
    lab(501)->setText(r.t(u"AgentiBis.Provv"_s));
    MostraModPag(false);

    // Page 5: each code's data, locked, or the invoice's own texts, editable.
    mostraGruppoAccomp(r, 800, u"IndSped.IndSped"_s,
                       {{810, u"IndSped.RagSoc"_s}, {820, u"IndSped.RagSoc2"_s}, {850, u"IndSped.Indirizzo"_s},
                        {860, u"IndSped.CAP"_s}, {870, u"IndSped.Localita"_s}, {880, u"IndSped.Pr"_s},
                        {890, u"IndSped.Stato"_s}},
                       &frmFattTest::AbilDestin);
    MostraIndAmmin(true, true);
    // The plate stays the invoice's own when the settings keep it there.
    mostraGruppoAccomp(r, 950, u"Vettori.Vettore"_s,
                       {{960, u"Vettori.RagSoc"_s}, {980, u"Vettori.Indirizzo"_s}, {990, u"Vettori.CAP"_s},
                        {1000, u"Vettori.Localita"_s}, {1010, u"Vettori.Pr"_s},
                        {1015, imp.mbMemTargaVet ? QString() : u"Vettori.Targa"_s}},
                       &frmFattTest::AbilVettore);
    mostraGruppoAccomp(r, 1060, u"CauTrasporti.CauTrasporto"_s, {{1070, u"CauTrasporti.Descrizione"_s}}, &frmFattTest::AbilCauTras);
    mostraGruppoAccomp(r, 1090, u"AspettoBeni.AspettoBene"_s, {{1100, u"AspettoBeni.Descrizione"_s}}, &frmFattTest::AbilAspetto);
    mostraGruppoAccomp(r, 1120, u"Rese.Resa"_s, {{1130, u"Rese.Descrizione"_s}}, &frmFattTest::AbilResi);
    mostraGruppoAccomp(r, 1150, u"Trasporti.Trasporto"_s, {{1160, u"Trasporti.Descrizione"_s}}, &frmFattTest::AbilTrasporto);

    VerContrDoppio();

    // A summary invoice made from delivery notes that keep their warehouse has none of its own.
    const bool riepilogativa = uguale(txt(100)->text(), u"S"_s);
    lab(100)->setVisible(riepilogativa);
    PicMagMov->setVisible(!(riepilogativa && uguale(variabileMenu(u"Fat.RagDDTMag"_s), u"N"_s)));

    MostraMoneta(true, false, false);
    MostraTotMon();
    MostraPdcDicIntenti(false, true, 0);
}

void frmFattTest::mostraGruppoAccomp(const TestataDecodificata &r, int codice, const QString &chiave,
                                     const std::vector<std::pair<int, QString>> &boxColonna,
                                     void (frmFattTest::*abil)(bool))
{
    const bool libero = Funzioni::Vuoto(txt(codice));
    for (const auto &[box, colonna] : boxColonna) {
        // A box with no column of the table (the plate kept on the invoice) shows its own text.
        const bool proprio = libero || colonna.isEmpty();
        txt(box)->setText(proprio ? txt(miTxtCampo.at(box))->text() : r.t(colonna));
    }
    // A code naming no row reads in its first box as a typed one would.
    if (!libero && r.v(chiave).isNull())
        txt(boxColonna.front().first)->setText(TestoInesistente);
    (this->*abil)(libero);
}

void frmFattTest::MostraAvvisoNota(const QString &nota)
{
    const QString inizio = impostazioni().msInizioAvvisoCliente;
    if (Funzioni::Vuoto(inizio))
        return;
    const bool tutti = uguale(inizio, u"Tutti"_s);
    labNoteCliente->setVisible((tutti && !Funzioni::Vuoto(nota)) ||
                               (!tutti && nota.startsWith(inizio, Qt::CaseInsensitive)));
}

void frmFattTest::MostraChiuso(bool pbChiuso)
{
    lab(89)->setVisible(pbChiuso);
    for (int i : {80, 81})
        coloreTesto(lab(i), pbChiuso ? QColor(255, 0, 0) : QColor(0, 0, 255));
}

void frmFattTest::MostraFido(const QVariant &fido)
{
    lab(1655)->setText(Funzioni::Vuoto(fido) ? QString() : importoEuro(Funzioni::ValDbl(fido)));
    lab(91)->setText(lab(1655)->text());
}

void frmFattTest::SvuotaDecodifica()
{
    static const int descrizioni[] = {40,  80,  81,  82,  83,  84,  85,  91,  92,   110,  180,  200,  220,  250,
                                      270, 290, 400, 410, 480, 481, 500, 501, 560,  595,  1400, 422,  700,  310,
                                      312, 314, 316, 318, 319, 1610, 1620, 1630, 1640, 1650, 1655};
    for (int i : descrizioni)
        if (lab.esiste(i))
            lab(i)->clear();
    txtm(1600)->clear();
    for (const auto &[visibile, registrata] : miTxtCampo)
        txt(visibile)->clear();
    ReimpostaCache();
    MostraChiuso(false);
    for (QWidget *w : {static_cast<QWidget *>(lab(100)), static_cast<QWidget *>(labNoteCliente)})
        w->hide();
    if (lab.esiste(87))
        lab(87)->hide();
    PicMagMov->show();
}

void frmFattTest::MostraDocNotaCred()
{
    const bool notaVar = (msSegnoDoc.trimmed() == u"-"_s && uguale(msNotaVar, u"T"_s)) || uguale(msNotaVar, u"S"_s);
    if (notaVar) {
        const bool eraNascosta = PicDocOrig->isHidden();
        PicDocOrig->show();
        if (eraNascosta && ogComPag.StatoPagina() == 2 && Funzioni::Vuoto(txt(570)))
            txt(570)->setText(variabileMenu(u"Ditta.RegIvaVen"_s));
    } else if (!PicDocOrig->isHidden()) {
        for (int i : {570, 580, 590})
            txt(i)->clear();
        PicDocOrig->hide();
    }
}
