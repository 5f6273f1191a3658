#pragma once

#include "platform/db/dialect/OraNumber.h"
#include "platform/rtl/Variant.h"
#include "platform/ui/EditMask.h"

#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <vector>

namespace db {
class Database;
class Dataset;
class Field;
} // namespace db

// The writer of a customer's expedition file in its layout: the data query
// has one column per layout field, named by the field's title, in layout
// order; the n-th column's format is the n-th field's FORMATO. One format
// text serves as an Oracle number mask, a date-time mask, an edit mask, the
// width of a fixed field or the content of a fixed text, depending on the
// column's type and title ("Texto Fixo...", "Data...", "Zeros...", "...HORA...").
//
// The masks are applied here with the database's own TO_CHAR rules rather
// than by a statement per cell: a file holds rows × columns of them.
class TArquivoLayout {
public:
    TArquivoLayout(db::Database* banco, double id_layout);

    // TO_CHAR(number, 'FM' || mask) of the mask with "," as ".", then fitted
    // to the mask's length and trimmed; a mask written with "," gives "," as
    // its decimal sign back. A text that is not a number fails as the
    // database does (ORA-01722).
    static QString formatarNumeroBanco(const QString& mascara, const rtl::Variant& valor);
    // TO_CHAR(TO_DATE(value, 'DD/MM/YYYY HH24:MI:SS'), mask with "," as ".").
    static QString formatarDataBanco(const QString& valor, const QString& mascara);
    // RPAD(value, LENGTH(format)): the value's text (a blank when empty)
    // padded with blanks or cut to the format's width.
    static QString completarTextoLayout(const QString& formato, const rtl::Variant& valor);

    // Types "F" (fixed), "P" (";"), "T" (","), "I" ("|"); any other letter
    // writes an empty file. Every row from the current one, each ended by CR LF.
    void gerarArquivoLayout(db::Dataset& query, const QString& tipo, const QString& arquivo);
    // One JSON array of one object per row, as the file's only line.
    void gerarArquivoJson(db::Dataset& query, const QString& arquivo);
    // A header of the titles, then the rows, ";" between the columns.
    void gerarArquivoCsv(db::Dataset& query, const QString& arquivo);

    // The columns' titles as the layout spells them (the dataset reports
    // names in capitals); a column without one keeps the dataset's name.
    QStringList titulos;

    // The column being formatted: its position, " - ", its title.
    const QString& campoAtual() const;

private:
    // What a column's title and format decide, worked out once per file:
    // a file holds rows × columns of cells.
    struct Coluna {
        QString fmt;
        QString rotulo; // position, " - ", title
        bool numerica = false, textoFixo = false, data = false, hora = false, zeros = false;
        // The column holds dates: written as dates under the format, whatever its title.
        bool campoData = false;
        bool fmtNumero = false; // the format begins with "0" or "9"
        // A text cut to the format's width, with no mask of any kind.
        bool textoLivre = false;
        // The format as a number mask (its "," as "."), and as an edit mask
        // when it holds a "9".
        QString mascaraNumero;
        std::optional<db::dialect::NumberMask> numero;
        std::optional<ui::EditMask> edicao;
        const db::dialect::NumberMask& mascara();
    };

    // The n-th field's format (n from 1), read once per file.
    QString formato(int n);
    void preparaColunas(const db::Dataset& query);
    QString numero(Coluna& c, const db::Field& f);
    QString colunaFixa(Coluna& c, const db::Field& f);
    QString colunaDelimitada(Coluna& c, const db::Field& f, QChar separador);
    QString colunaVirgula(Coluna& c, const db::Field& f);
    QString colunaCsv(Coluna& c, const db::Field& f);
    void iniciaColuna(int indice) { m_colunaAtual = indice; }
    QString titulo(const db::Dataset& query, int indice) const;

    db::Database* m_banco;
    double m_idLayout;
    std::map<int, QString> m_formatos;
    std::vector<Coluna> m_colunas;
    int m_colunaAtual = -1;
};
