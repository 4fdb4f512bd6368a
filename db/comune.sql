-- Common database, shared by every company of the suite. Same format and column types as
-- schema.sql (see its head); created by Schema::creaComune.

-- Short texts under a code: five numbered text pairs per record ("PdfEmail" holds the subjects
-- and bodies of PDF e-mails).
CREATE TABLE Appoggio (
    Codice TESTO,
    Descr1 TESTO,
    Descr2 TESTO,
    Descr3 TESTO,
    Descr4 TESTO,
    Descr5 TESTO,
    Memo1 MEMO,
    Memo2 MEMO,
    Memo3 MEMO,
    Memo4 MEMO,
    Memo5 MEMO,
    PRIMARY KEY (Codice)
);
