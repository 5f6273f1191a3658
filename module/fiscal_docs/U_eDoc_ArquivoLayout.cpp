/*
 * Exports a dataset to a text file whose columns follow a layout stored in the database. For each
 * column the generators fetch a format by position, and the field's type and name decide how that
 * format is applied. The colunaFixa, colunaDelimitada and colunaVirgula methods hold the rules for
 * each kind of file, while JSON and CSV have their own generators. The whole content is built in
 * memory and written at the end, so an error in a column leaves no partial file. Rows are read
 * from the dataset's current position, so the caller has to place it on the first one.
 */
#include "module/fiscal_docs/U_eDoc_ArquivoLayout.h"

#include "module/framework/Excecao.h"
#include "module/integration/Webhooks_API_Json.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/Field.h"
#include "platform/db/Params.h"
#include "platform/db/Query.h"
#include "platform/db/dialect/OraDate.h"
#include "platform/db/dialect/OraNumber.h"
#include "platform/rtl/FormatDateTime.h"
#include "platform/rtl/ParseDateTime.h"
#include "platform/ui/EditMask.h"

#include <QFile>

namespace {

// ROW_NUMBER turns the order values into positions without gaps: 10, 20 and 30 become 1, 2 and 3.
// The dataset's columns must therefore stand in the same order as the layout's.
const char16_t SqlLocalizaFormatoCampo[] =
    u"SELECT X.CAMPO, X.FORMATO, X.ORDEM, X.DESCRICAO, X.PERMITE_EDICAO\n"
    u"  FROM (SELECT C.CAMPO, C.FORMATO, C.ORDEM, C.DESCRICAO, C.PERMITE_EDICAO,\n"
    u"               ROW_NUMBER() OVER (ORDER BY C.ORDEM) VALOR\n"
    u"          FROM KORDA_VEN.LAYOUT_EXP_REC_CAMPOS C\n"
    u"         WHERE C.ID_LAYOUT_ARQUIVO_EXP_REC = :ID_LAYOUT) X\n"
    u" WHERE X.VALOR = :VALOR";

bool numerica(const db::Field& f)
{
    // Only Float fields take the numeric path; a number held in a text column is recognised later
    // by its format.
    return f.DataType() == db::FieldType::Float;
}

bool comeca(const db::Field& f, QStringView prefixo)
{
    return f.FieldName().startsWith(prefixo, Qt::CaseInsensitive);
}

bool textoFixo(const db::Field& f)
{
    return comeca(f, u"Texto Fixo");
}

bool hora(const db::Field& f)
{
    // The word may stand anywhere in the name, unlike the prefixes tested by comeca.
    return f.FieldName().contains(u"HORA", Qt::CaseInsensitive);
}

// The value of a numeric column, or 0 when null.
rtl::Variant valorOuZero(const db::Field& f)
{
    return f.IsNull() ? rtl::Variant(0.0) : f.Value();
}

QString numero(const db::Field& f, const QString& fmt)
{
    // A null number gives one blank under a format starting with 9, but is written as zero under
    // others: "000" gives "000".
    if (f.IsNull() && fmt.startsWith(u'9'))
        return QStringLiteral(" ");
    return TArquivoLayout::formatarNumeroBanco(fmt, valorOuZero(f));
}

// A text that reads as a date in the module's format, written with the
// format as a date-time mask.
bool reescreveData(QString& v, const QString& fmt)
{
    // The slash test keeps plain numbers and times from being taken for dates. On false the text
    // is unchanged, and callers that use the result go on to the edit mask.
    if (!v.contains(u'/'))
        return false;
    rtl::TDateTime data = 0;
    if (!rtl::TryStrToDateTime(v.trimmed(), data))
        return false;
    v = rtl::FormatDateTime(fmt, data);
    return true;
}

QString mascara(const QString& v, const QString& fmt, const db::Field& f)
{
    // Only formats holding a 9 act as an edit mask. Fixed text is exempt because its format is the
    // content itself and may contain that digit.
    if (!fmt.contains(u'9') || textoFixo(f))
        return v;
    return ui::EditMask(fmt + QStringLiteral(";1; ")).editTextOf(v);
}

QString semSeparador(QString texto, QChar separador)
{
    // A separator inside fixed text would open an extra column, so it becomes a blank.
    return texto.replace(separador, u' ');
}

void grava(const QString& arquivo, const QString& conteudo)
{
    QFile f(arquivo);
    // An existing file is replaced. The file is not opened in text mode, so the line ends arrive
    // exactly as the generators wrote them.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw Excecao(QStringLiteral("Não foi possível gravar o arquivo ") + arquivo + QStringLiteral(": ") +
                      f.errorString());
    // The workstation's code page: the customers' systems read Latin-1.
    if (f.write(conteudo.toLatin1()) < 0)
        throw Excecao(QStringLiteral("Não foi possível gravar o arquivo ") + arquivo + QStringLiteral(": ") +
                      f.errorString());
}

} // namespace

TArquivoLayout::TArquivoLayout(db::Database* banco, double id_layout)
    : m_banco(banco)
    , m_idLayout(id_layout)
{
}

// Formats a number as the database would. The comma in a mask is the decimal mark, not a thousands
// separator: with "000,00" the value 12.5 is formatted under "000.00" as "012.50" and returned as
// "012,50". Null gives an empty string, which is why callers pass valorOuZero to get a zero
// instead.
QString TArquivoLayout::formatarNumeroBanco(const QString& mascara, const rtl::Variant& valor)
{
    QString m = mascara;
    // FM is taken out so that it does not count in the mask's length used below, and is put back
    // once for the formatting.
    m.replace(u',', u'.').remove(QStringLiteral("FM"));
    double numero = 0;
    if (valor.isNull()) {
        return QString();
    } else if (!valor.isNumeric()) {
        // Text is read by the database's number rules, and unreadable text raises the same error
        // the database would.
        const std::optional<double> lido = db::dialect::parseNumber(valor.toString());
        if (!lido)
            throw db::DbError(1722, QStringLiteral("ORA-01722: invalid number"));
        numero = *lido;
    } else {
        numero = valor.toFloat();
    }
    QString texto = db::dialect::formatNumber(numero, QStringLiteral("FM") + m);
    // LPAD to the mask's length: pads on the left or cuts on the right.
    texto = texto.size() >= m.size() ? texto.left(m.size()) : texto.rightJustified(m.size(), u' ');
    // The trim takes the left padding off again, so of the two effects only the cut to the mask's
    // length remains.
    texto = texto.trimmed();
    if (mascara.contains(u','))
        texto.replace(u'.', u',');
    return texto;
}

QString TArquivoLayout::formatarDataBanco(const QString& valor, const QString& mascara)
{
    if (valor.trimmed().isEmpty())
        return QString();
    QString m = mascara;
    m.replace(u',', u'.');
    QString erro;
    const std::optional<double> data = db::dialect::parseDate(valor, QStringLiteral("DD/MM/YYYY HH24:MI:SS"),
                                                              db::dialect::nowCivil(), &erro);
    // The error number is cut out of the message: "ORA-01843: ..." gives "01843", hence 1843.
    if (!data)
        throw db::DbError(erro.mid(4, 5).toInt(), erro);
    return db::dialect::formatDate(*data, m);
}

// The format's length is the column's width, whatever its characters are. With a five-character
// format "AB" becomes "AB" plus three blanks and "ABCDEFG" becomes "ABCDE". Null fills the width
// with blanks, and an empty format gives an empty text.
QString TArquivoLayout::completarTextoLayout(const QString& formato, const rtl::Variant& valor)
{
    QString texto = valor.isNull() ? QString() : valor.toString();
    if (texto.isEmpty())
        texto = QStringLiteral(" ");
    const qsizetype tamanho = formato.size();
    return texto.size() >= tamanho ? texto.left(tamanho) : texto.leftJustified(tamanho, u' ');
}

QString TArquivoLayout::formato(int n)
{
    // Each position is queried once per object, not once per row. A position absent from the
    // layout is cached too, as an empty format.
    const auto it = m_formatos.find(n);
    if (it != m_formatos.end())
        return it->second;
    db::Query q(m_banco);
    q.SQL.SetText(QString::fromUtf16(SqlLocalizaFormatoCampo));
    q.ParamByName(QStringLiteral("ID_LAYOUT")).SetAsFloat(m_idLayout);
    q.ParamByName(QStringLiteral("VALOR")).SetAsFloat(n);
    q.Open();
    const QString f = q.IsEmpty() ? QString() : q.FieldByName(QStringLiteral("FORMATO")).AsString();
    m_formatos.emplace(n, f);
    return f;
}

QString TArquivoLayout::titulo(const db::Dataset& query, int indice) const
{
    // The list of titles may be shorter than the dataset; the remaining columns use their field
    // names.
    return indice < titulos.size() ? titulos.at(indice) : query.Fields(indice).FieldName();
}

void TArquivoLayout::iniciaColuna(const db::Dataset& query, int indice)
{
    // Keeps the column being worked on as its position from 1 and its title, such as "3 - NOME"
    // for index 2.
    m_campoAtual = QString::number(indice + 1) + QStringLiteral(" - ") + titulo(query, indice);
}

// The order of the tests matters: a name starting with "Data" is taken as it is even if it also
// contains "HORA", and the layout's format is applied to it by reescreveData. Text under a format
// starting with 0 or 9 is converted as a number.
QString TArquivoLayout::colunaFixa(const db::Field& f, const QString& fmt)
{
    if (numerica(f))
        return numero(f, fmt);
    QString v;
    if (textoFixo(f))
        v = fmt;
    else if (comeca(f, u"Data"))
        v = f.AsString();
    else if (hora(f))
        v = formatarDataBanco(f.AsString(), fmt);
    else if (fmt.startsWith(u'0') || fmt.startsWith(u'9'))
        v = formatarNumeroBanco(fmt, valorOuZero(f));
    else
        v = completarTextoLayout(fmt, f.Value());
    // The edit mask is applied only when the text was not rewritten as a date, otherwise the
    // format would be applied twice.
    if (!reescreveData(v, fmt))
        v = mascara(v, fmt, f);
    return v;
}

// The separator goes in front of the value, so this form serves the second column onwards; the
// caller writes the first with colunaFixa. Decimal commas in ordinary text become points.
QString TArquivoLayout::colunaDelimitada(const db::Field& f, const QString& fmt, QChar separador)
{
    QString v;
    if (numerica(f)) {
        v = numero(f, fmt);
    } else {
        if (textoFixo(f))
            v = semSeparador(fmt, separador);
        else if (hora(f))
            v = formatarDataBanco(f.AsString(), fmt);
        else if (comeca(f, u"Zeros"))
            v = fmt;
        else
            v = f.AsString().replace(u',', u'.');
        if (!reescreveData(v, fmt))
            v = mascara(v, fmt, f);
        v = v.trimmed();
    }
    return QString(separador) + v;
}

QString TArquivoLayout::colunaVirgula(const db::Field& f, const QString& fmt)
{
    if (numerica(f))
        return numero(f, fmt);
    QString v;
    if (textoFixo(f) || comeca(f, u"Zeros"))
        v = fmt;
    else if (hora(f))
        v = formatarDataBanco(f.AsString(), fmt);
    else
        v = f.AsString().replace(u',', u'.');
    // The result is ignored on purpose of the flow: this form has no edit mask, so text that is
    // not a date stays as it is.
    reescreveData(v, fmt);
    return v;
}

void TArquivoLayout::gerarArquivoLayout(db::Dataset& query, const QString& tipo, const QString& arquivo)
{
    QString conteudo;
    const QString t = tipo.trimmed().toUpper();
    if (t == u"F" || t == u"P" || t == u"T" || t == u"I") {
        for (; !query.Eof(); query.Next()) {
            QString linha;
            for (int i = 0; i < query.FieldCount(); ++i) {
                iniciaColuna(query, i);
                const db::Field& f = query.Fields(i);
                const QString fmt = formato(i + 1);
                if (t == u"F") {
                    // Not trimmed, unlike the other types, because blanks are part of a
                    // fixed-width column.
                    linha += colunaFixa(f, fmt);
                } else if (t == u"T") {
                    QString peca = colunaVirgula(f, fmt);
                    // The comma separates the columns here, so one inside a later value, such as
                    // "12,50", is turned into a point first.
                    if (i > 0)
                        peca = QStringLiteral(",") + peca.replace(u',', u'.');
                    linha += peca.trimmed();
                } else {
                    // Trimming also drops the blank of a null number: "; " becomes ";", an empty
                    // column.
                    const QChar separador = t == u"P" ? u';' : u'|';
                    linha += (i == 0 ? colunaFixa(f, fmt) : colunaDelimitada(f, fmt, separador)).trimmed();
                }
            }
            conteudo += linha + QStringLiteral("\r\n");
        }
    }
    grava(arquivo, conteudo);
}

void TArquivoLayout::gerarArquivoJson(db::Dataset& query, const QString& arquivo)
{
    // The members in the layout's order.
    QStringList linhas;
    for (; !query.Eof(); query.Next()) {
        TJsonOrdenado objeto;
        for (int i = 0; i < query.FieldCount(); ++i) {
            iniciaColuna(query, i);
            const db::Field& f = query.Fields(i);
            const QString fmt = formato(i + 1);
            // Numbers go out as JSON numbers and ignore the layout's format, which serves only
            // fixed text and dates here.
            if (numerica(f)) {
                objeto.AddNumero(titulo(query, i), f.AsFloat());
                continue;
            }
            QString v = textoFixo(f) ? fmt : f.AsString();
            reescreveData(v, fmt);
            objeto.AddString(titulo(query, i), v);
        }
        linhas << objeto.ToJson();
    }
    // A dataset without rows gives "[]", still a valid document.
    grava(arquivo, u'[' + linhas.join(u',') + u']');
}

// A CSV column is the fixed form, trimmed unless it is a number.
QString TArquivoLayout::colunaCsv(const db::Field& f, const QString& fmt)
{
    // A null number under a format starting with 9 therefore stays a single blank between the
    // separators.
    return numerica(f) ? numero(f, fmt) : colunaFixa(f, fmt).trimmed();
}

void TArquivoLayout::gerarArquivoCsv(db::Dataset& query, const QString& arquivo)
{
    QStringList cabecalho;
    for (int i = 0; i < query.FieldCount(); ++i)
        cabecalho << titulo(query, i);
    // The header is built before the loop, so a dataset without rows still gives a file with the
    // titles.
    QString conteudo = cabecalho.join(u';') + QStringLiteral("\r\n");
    for (; !query.Eof(); query.Next()) {
        QStringList colunas;
        for (int i = 0; i < query.FieldCount(); ++i) {
            iniciaColuna(query, i);
            colunas << colunaCsv(query.Fields(i), formato(i + 1));
        }
        conteudo += colunas.join(u';') + QStringLiteral("\r\n");
    }
    grava(arquivo, conteudo);
}
