#pragma once
// The VAT breakdown tree of a document's footer:
//
//   scIve                  the root: the VAT codes (`ocCollIva`)
//   └ scIva                one VAT code: descriptions, rate, flags, amounts, accounts
//     └ scControP          one counterpart account under the code: amounts, cost-centre nodes
//       └ scControPCDCComp one pair of cost centre and accrual under the account: amounts
//
// The three lower levels carry the same 18 money amounts (ImportiIva). The tree stores and finds;
// apart from building its keys and growing the per-discount goods amounts of a code it computes
// nothing. Collections keep their nodes in the order they were added and find them by a key
// compared without regard to case. A node handed out by a lookup is the node in the tree.
//
// Failures (ErroreCalcolo): a key that is not there 5, a key already there 457 (the collection
// is left as it was), a per-discount index outside the array 9. The three existence tests never
// fail: they answer false.
#include "calc/ServiziPiede.h"
#include "suite/core/HashTesto.h"
#include "suite/core/Valuta.h"

#include <QString>
#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

// The 18 amounts of a VAT code, of an account under it and of a cost-centre node under that.
struct ImportiIva {
    Valuta odImpon;              // taxable amount
    Valuta odImpos;              // VAT (0 on an exempt code)
    Valuta odMerce;              // goods
    Valuta odTotImpoImpos;       // taxable plus VAT
    Valuta odIvaOmaggioT;        // VAT of the whole ("S") gifts
    Valuta odImpOmaggioT;        // taxable amount of the whole gifts
    Valuta odSVal;               // lines that are no gifts, not reached by the payment discount
    Valuta odSValPerSco;         // lines that are no gifts, reached by the payment discount
    Valuta odScoPagam;           // payment discount on odSValPerSco
    Valuta odSValOmaggio;        // "I" gifts not reached by the payment discount
    Valuta odSValOmaggioPerSco;  // "I" gifts reached by the payment discount
    Valuta odScoPagamOmaggio;    // payment discount on odSValOmaggioPerSco
    Valuta odSValOmaggioT;       // whole ("S") gifts
    Valuta odSValSpese;          // expenses not reached by the payment discount
    Valuta odSValSpesePerSco;    // expenses reached by the payment discount
    Valuta odScoPagamSpese;      // payment discount on the expenses
    Valuta odSValIvSpese;        // odSValSpese with its VAT
    Valuta odSValIvSpesePerSco;  // odSValSpesePerSco with its VAT
};
// One of the 18 amounts, for code that treats them alike.
using CampoImporto = Valuta ImportiIva::*;

// The key of a cost-centre node: "C" + cost centre + "D" + accrual, joined as they are.
QString ChiaveCdcComp(const QString &psCentroDiCosto, const QString &psCompetenza);

// An ordered collection of nodes under unique keys (compared without regard to case).
template <class T>
class CollezioneNodi {
public:
    class iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = T *;
        using reference = T &;
        iterator() = default;
        explicit iterator(typename std::vector<std::unique_ptr<T>>::const_iterator it) : m_it(it) {}
        T &operator*() const { return **m_it; }
        T *operator->() const { return m_it->get(); }
        iterator &operator++()
        {
            ++m_it;
            return *this;
        }
        iterator operator++(int)
        {
            iterator r = *this;
            ++m_it;
            return r;
        }
        bool operator==(const iterator &o) const { return m_it == o.m_it; }

    private:
        typename std::vector<std::unique_ptr<T>>::const_iterator m_it;
    };

    CollezioneNodi() = default;
    CollezioneNodi(const CollezioneNodi &) = delete;
    CollezioneNodi &operator=(const CollezioneNodi &) = delete;

    iterator begin() const { return iterator(m_nodi.cbegin()); }
    iterator end() const { return iterator(m_nodi.cend()); }
    int Count() const { return static_cast<int>(m_nodi.size()); }
    bool vuota() const { return m_nodi.empty(); }

    // The node under the key, or nullptr.
    T *trova(const QString &chiave) const
    {
        const auto it = m_indice.find(QStringView(chiave.toCaseFolded()));
        return it != m_indice.end() ? it->second : nullptr;
    }
    // The node under the key; a missing key fails with 5.
    T &Item(const QString &chiave) const
    {
        T *n = trova(chiave);
        if (!n)
            throw ErroreCalcolo(ErroreCalcolo::ArgomentoNonValido,
                                QStringLiteral("Chiave non presente nella collezione: \"%1\"").arg(chiave));
        return *n;
    }
    // Appends the node under the key; an existing key fails with 457 and drops the node.
    T &Add(const QString &chiave, std::unique_ptr<T> nodo)
    {
        const QString k = chiave.toCaseFolded();
        if (m_indice.count(QStringView(k)) != 0)
            throw ErroreCalcolo(ErroreCalcolo::ChiaveGiaPresente,
                                QStringLiteral("Chiave già presente nella collezione: \"%1\"").arg(chiave));
        T *p = nodo.get();
        m_nodi.push_back(std::move(nodo));
        m_indice.emplace(k, p);
        return *p;
    }
    // Removes the node (and everything below it); a missing key fails with 5.
    void Remove(const QString &chiave)
    {
        T *n = &Item(chiave);
        m_indice.erase(chiave.toCaseFolded());
        for (auto it = m_nodi.begin(); it != m_nodi.end(); ++it)
            if (it->get() == n) {
                m_nodi.erase(it);
                break;
            }
    }
    void Clear()
    {
        m_indice.clear();
        m_nodi.clear();
    }

private:
    std::vector<std::unique_ptr<T>> m_nodi;
    MappaTesto<T *> m_indice;  // by key, case folded
};

// One pair of cost centre and accrual under an account. Fields only.
class scControPCDCComp : public ImportiIva {
public:
    QString osKey;
    QString osCentroDiCosto;
    QString osCompetenza;
};

// One counterpart account under a VAT code.
class scControP : public ImportiIva {
public:
    QString osConto;
    CollezioneNodi<scControPCDCComp> ocCdcCompetenza;

    const QString &osIndex() const { return osConto; }
    void osIndex(const QString &conto) { osConto = conto; }
    bool obCdcCompEsiste(const QString &psCentroDiCosto, const QString &psCompetenza) const;
    void AddCdcComp(const QString &psCentroDiCosto, const QString &psCompetenza);
    scControPCDCComp &ogCdcComp(const QString &psCentroDiCosto, const QString &psCompetenza) const;
};

// Declares the get and let of one amount below a VAT code (`odCPImpon` and the others).
#define SC_IVA_ODCP(nome, campo)                                                                   \
    Valuta nome(const QString &psConto, bool pbConto, const QString &psCentroDiCosto,               \
                const QString &psCompetenza) const                                                  \
    {                                                                                               \
        return odCP(&ImportiIva::campo, psConto, pbConto, psCentroDiCosto, psCompetenza);           \
    }                                                                                               \
    void nome(const QString &psConto, bool pbConto, const QString &psCentroDiCosto,                 \
              const QString &psCompetenza, Valuta valore)                                           \
    {                                                                                               \
        odCP(&ImportiIva::campo, psConto, pbConto, psCentroDiCosto, psCompetenza) = valore;         \
    }

// One VAT code.
class scIva : public ImportiIva {
public:
    scIva();

    QString osIva;
    QString osDescrizione;   // TabIva.DescrizioneBreve
    QString osDescrMemo;     // TabIva.DescrMemo
    QString osDescrLunga;    // TabIva.Descrizione
    QString osTipoIva;       // TabIva.TipoIva
    bool obIvaEsente = false;
    Valuta odAliquota;       // rate in percent
    bool obForzato = false;  // VAT-inclusive: the VAT by difference is not the VAT of the taxable
    Valuta odBaseScoPagam;
    Valuta odTotScoPagam;
    QString osApplBolloEse;
    Valuta odIncid;          // share in the spreading of expenses, percent with 3 decimals
    Valuta odValIvScorp;
    Valuta odSpeseRipart;    // spread expenses that fell on this code
    CollezioneNodi<scControP> ocCollControPte;
    int16_t oiNumSconti = 0;
    Valuta odSpeseAccRiga;
    bool obIvaBolli = false;  // the code that carries the stamp duty

    const QString &osIndex() const { return osIva; }
    void osIndex(const QString &iva) { osIva = iva; }

    // An amount of the account `psConto` (pbConto true) or of its cost-centre node of
    // psCentroDiCosto and psCompetenza (pbConto false). A missing node fails with 5.
    Valuta &odCP(CampoImporto campo, const QString &psConto, bool pbConto, const QString &psCentroDiCosto,
                 const QString &psCompetenza);
    Valuta odCP(CampoImporto campo, const QString &psConto, bool pbConto, const QString &psCentroDiCosto,
                const QString &psCompetenza) const;

    SC_IVA_ODCP(odCPImpon, odImpon)
    SC_IVA_ODCP(odCPImpos, odImpos)
    SC_IVA_ODCP(odCPMerce, odMerce)
    SC_IVA_ODCP(odCPTotImpoImpos, odTotImpoImpos)
    SC_IVA_ODCP(odCPSIvaOmaggioT, odIvaOmaggioT)
    SC_IVA_ODCP(odCPSImpOmaggioT, odImpOmaggioT)
    SC_IVA_ODCP(odCPSVal, odSVal)
    SC_IVA_ODCP(odCPSValPerSco, odSValPerSco)
    SC_IVA_ODCP(odCPScoPagam, odScoPagam)
    SC_IVA_ODCP(odCPSValOmaggio, odSValOmaggio)
    SC_IVA_ODCP(odCPSValOmaggioPerSco, odSValOmaggioPerSco)
    SC_IVA_ODCP(odCPScoPagamOmaggio, odScoPagamOmaggio)
    SC_IVA_ODCP(odCPSValOmaggioT, odSValOmaggioT)
    SC_IVA_ODCP(odCPSValSpese, odSValSpese)
    SC_IVA_ODCP(odCPSValSpesePerSco, odSValSpesePerSco)
    SC_IVA_ODCP(odCPScoPagamSpese, odScoPagamSpese)
    SC_IVA_ODCP(odCPSValIvSpese, odSValIvSpese)
    SC_IVA_ODCP(odCPSValIvSpesePerSco, odSValIvSpesePerSco)

    bool obCPEsiste(const QString &psConto) const;
    // The account's cost-centre node exists; a missing account fails with 5.
    bool obCdcCompEsiste(const QString &psConto, const QString &psCentroDiCosto, const QString &psCompetenza) const;
    void CPClear();
    // A new account with its first cost-centre node.
    void AddControP(const QString &psConto, const QString &psCentroDiCosto, const QString &psCompetenza);
    // A cost-centre node under an existing account.
    void AddCdcComp(const QString &psConto, const QString &psCentroDiCosto, const QString &psCompetenza);
    scControP &ogControp(const QString &psControP) const;
    scControPCDCComp &ogCdcComp(const QString &psControP, const QString &psCentroDiCosto,
                                const QString &psCompetenza) const;

    // Per-discount goods amounts: level i (1 to oiNumSconti) holds the goods after the first
    // i - 1 steps of the lines' cascade discounts. PrepMerceSco grows the levels to n, new
    // levels starting from the last one; the get of a level beyond oiNumSconti (or with none
    // prepared) gives odMerce; the let only checks the array's bounds.
    void PrepMerceSco(int16_t piIndSconto);
    double odMerceSco(int16_t piIndSconto) const;
    void odMerceSco(int16_t piIndSconto, double pdImpScontato);

private:
    std::vector<double> m_merceSco;  // index 0 .. upper bound
};

#undef SC_IVA_ODCP

// Declares the get and let of one field of a VAT code by its code (`odImpon(psIva)` …).
#define SC_IVE_PROP(tipo, nome)                                                                   \
    tipo nome(const QString &psIva) const { return ogIva(psIva).nome; }                             \
    void nome(const QString &psIva, const tipo &valore) { ogIva(psIva).nome = valore; }

// The root: the VAT codes of the document.
class scIve {
public:
    CollezioneNodi<scIva> ocCollIva;

    SC_IVE_PROP(QString, osDescrizione)
    SC_IVE_PROP(QString, osDescrMemo)
    SC_IVE_PROP(QString, osDescrLunga)
    SC_IVE_PROP(QString, osTipoIva)
    SC_IVE_PROP(bool, obIvaEsente)
    SC_IVE_PROP(Valuta, odImpon)
    SC_IVE_PROP(Valuta, odAliquota)
    SC_IVE_PROP(Valuta, odImpos)
    SC_IVE_PROP(Valuta, odMerce)
    SC_IVE_PROP(Valuta, odTotImpoImpos)
    SC_IVE_PROP(Valuta, odBaseScoPagam)
    SC_IVE_PROP(Valuta, odTotScoPagam)
    SC_IVE_PROP(Valuta, odSVal)
    SC_IVE_PROP(Valuta, odSValPerSco)
    SC_IVE_PROP(Valuta, odScoPagam)
    SC_IVE_PROP(Valuta, odSValOmaggio)
    SC_IVE_PROP(Valuta, odIvaOmaggioT)
    SC_IVE_PROP(Valuta, odImpOmaggioT)
    SC_IVE_PROP(Valuta, odSValOmaggioPerSco)
    SC_IVE_PROP(Valuta, odScoPagamOmaggio)
    SC_IVE_PROP(Valuta, odSValOmaggioT)
    SC_IVE_PROP(Valuta, odSValSpese)
    SC_IVE_PROP(Valuta, odSValSpesePerSco)
    SC_IVE_PROP(Valuta, odScoPagamSpese)
    SC_IVE_PROP(Valuta, odSValIvSpese)
    SC_IVE_PROP(Valuta, odSValIvSpesePerSco)
    SC_IVE_PROP(Valuta, odIncid)
    SC_IVE_PROP(QString, osApplBolloEse)
    SC_IVE_PROP(Valuta, odValIvScorp)
    SC_IVE_PROP(Valuta, odSpeseRipart)

    bool obEsiste(const QString &psIva) const;
    void Clear();
    void AddIva(const QString &psIva);
    scIva &ogIva(const QString &psIva) const;
    int16_t oiNumSconti(const QString &psIva) const;
    double odMerceSco(const QString &psIva, int16_t piIndSconto) const;
    void odMerceSco(const QString &psIva, int16_t piIndSconto, double pdImpScontato);
    void PrepMerceSco(const QString &psIva, int16_t piIndSconto);
};

#undef SC_IVE_PROP
