#pragma once
// The demo company: a small but realistic Italian wholesaler of tools, fixings, work clothes and
// sealants ("Utensileria Padana S.r.l.", Reggio nell'Emilia), used by the run command and as the
// base fixture of tests. The rows are declared in DatiDemo.cpp and written by the code of
// Documenti.cpp and Scrittore.h; a new company (schema, INI file, common database) is NuovaDitta.h.
//
// The content is fixed: no randomness, and every date is a fixed day of the working date's year
// (or of the year before or after), so two generations with dates of the same year are identical
// and a test written today still holds next year. What it holds:
//  - currencies (Euro, lire, US dollar), rounding bands, VAT codes (22, 10, 5, 4 and exempt codes
//    with their e-invoice nature), stamp-duty settings, payment types and terms, expense codes;
//  - the chart of accounts with customers (valid VAT numbers and tax codes; one with declarations
//    of intent, one subject to withholding tax, one billed in US dollars, one in the EU, private
//    persons, a public body) and suppliers, their addresses, agents, zones, carriers, banks,
//    countries, languages and the transport code tables;
//  - articles (plain, by size and colour, serial numbers, lots, RAEE levy, services), units,
//    price lists with periods and a VAT-inclusive list, promotions, table and quantity discounts,
//    commission reductions, costs, supplier data, warehouses, stock causals, stock on hand, lots
//    and the purchase movements that loaded lots and serial numbers;
//  - document types, accounting causals, VAT registers and counters;
//  - invoices of the three kinds (accompanying "S", retail "D", direct "N"), printed and not,
//    with lines, level rows, serials, lots, expenses, due dates and e-invoice headers, their
//    stored totals worked out from the lines; two delivery notes and one customer order not yet
//    invoiced.
#include <QDate>
#include <QMap>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

namespace DittaDemo {

// Fills an empty company database (tables already created by Schema::crea) inside one
// transaction. Throws ErroreDb when the database already holds company data (3022, nothing is
// changed) or when a write fails (the engine's mapped number; everything is rolled back), and
// std::invalid_argument for an invalid date. Must not be called inside an open transaction.
void crea(QSqlDatabase &db, const QDate &dataLavoro);

// The company variables the menu keeps for this firm, with their types (texts, 16/32-bit
// integers, dates), consistent with the data written by crea for the same working date. Besides
// the plain variables ("Ditta.Moneta", "Mag.NumDecQta", "CoGe.DataInizCont"…) it holds the few
// program parameters the demo sets, under the menu's own names ("Personal." + section + ".§" +
// key); every other parameter is unset. The database name and connection ("NomeDBAzie",
// "ConnectDBAzie") belong to the menu, which knows where the company lives.
QMap<QString, QVariant> variabiliDitta(const QDate &dataLavoro = QDate::currentDate());

}  // namespace DittaDemo
