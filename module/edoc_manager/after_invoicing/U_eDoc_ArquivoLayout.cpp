#include "module/edoc_manager/after_invoicing/U_eDoc_ArquivoLayout.h"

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

const char16_t SqlLocalizaFormatoCampo[] =
    u"SELECT X.CAMPO, X.FORMATO, X.ORDEM, X.DESCRICAO, X.PERMITE_EDICAO\n"
    u"  FROM (SELECT C.CAMPO, C.FORMATO, C.ORDEM, C.DESCRICAO, C.PERMITE_EDICAO,\n"
    u"               ROW_NUMBER() OVER (ORDER BY C.ORDEM) VALOR\n"
    u"          FROM KORDA_VEN.LAYOUT_EXP_REC_CAMPOS C\n"
    u"         WHERE C.ID_LAYOUT_ARQUIVO_EXP_REC = :ID_LAYOUT) X\n"
    u" WHERE X.VALOR = :VALOR";

bool comeca(const db::Field& f, QStringView prefixo)
{
    return f.FieldName().startsWith(prefixo, Qt::CaseInsensitive);
}

// The mask as TO_CHAR reads it here: "," as the decimal point, no "FM" of its own.
QString mascaraNumero(const QString& mascara)
{
    QString m = mascara;
    m.replace(u',', u'.').remove(QStringLiteral("FM"));
    return m;
}

// TO_CHAR(valor, 'FM' || m) fitted to the length of m and trimmed, with ","
// back as the decimal sign when the layout's mask was written with one.
QString numeroNaMascara(const db::dialect::NumberMask& fm, qsizetype tamanho, bool virgula,
                        const rtl::Variant& valor)
{
    double numero = 0;
    if (valor.isNull()) {
        return QString();
    } else if (!valor.isNumeric()) {
        const std::optional<double> lido = db::dialect::parseNumber(valor.toString());
        if (!lido)
            throw db::DbError(1722, QStringLiteral("ORA-01722: invalid number"));
        numero = *lido;
    } else {
        numero = valor.toFloat();
    }
    QString texto = fm.format(numero);
    // LPAD to the mask's length: pads on the left or cuts on the right. The
    // padding is trimmed away again, so only the cut is made.
    if (texto.size() > tamanho)
        texto.truncate(tamanho);
    texto = std::move(texto).trimmed();
    if (virgula)
        texto.replace(u'.', u',');
    return texto;
}

// A text that reads as a date in the module's format, written with the
// format as a date-time mask.
bool reescreveData(QString& v, const QString& fmt)
{
    if (!v.contains(u'/'))
        return false;
    rtl::TDateTime data = 0;
    if (!rtl::TryStrToDateTime(v.trimmed(), data))
        return false;
    v = rtl::FormatDateTime(fmt, data);
    return true;
}

// What reescreveData makes of a date field's text, without the text: the
// field's text (rtl::DateTimeToStr) reads back as the same instant without
// its milliseconds. False, and v untouched, when the field holds no date.
bool reescreveCampoData(const db::Field& f, const QString& fmt, QString& v)
{
    if (f.DataType() != db::FieldType::DateTime)
        return false;
    const rtl::Variant valor = f.Value();
    if (valor.isNull())
        return false;
    const rtl::TDateTime instante = valor.toDateTime();
    int ano = 0, mes = 0, dia = 0, hora = 0, minuto = 0, segundo = 0, milissegundo = 0;
    rtl::DecodeDate(instante, ano, mes, dia);
    rtl::DecodeTime(instante, hora, minuto, segundo, milissegundo);
    v = rtl::FormatDateTime(
        fmt, rtl::detail::combine(rtl::EncodeDate(ano, mes, dia), rtl::EncodeTime(hora, minuto, segundo, 0)));
    return true;
}

// The value as its text; a date as the date it is, never its day number.
QString textoDoValor(const rtl::Variant& valor)
{
    if (valor.type() == rtl::Variant::Type::DateTime)
        return rtl::DateTimeToStr(valor.toDateTime());
    return valor.isNull() ? QString() : valor.toString();
}

QString semSeparador(QString texto, QChar separador)
{
    return texto.replace(separador, u' ');
}

void grava(const QString& arquivo, const QString& conteudo)
{
    QFile f(arquivo);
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

QString TArquivoLayout::formatarNumeroBanco(const QString& mascara, const rtl::Variant& valor)
{
    if (valor.isNull())
        return QString();
    const QString m = mascaraNumero(mascara);
    return numeroNaMascara(db::dialect::NumberMask(QStringLiteral("FM") + m), m.size(),
                           mascara.contains(u','), valor);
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
    if (!data)
        throw db::DbError(erro.mid(4, 5).toInt(), erro);
    return db::dialect::formatDate(*data, m);
}

QString TArquivoLayout::completarTextoLayout(const QString& formato, const rtl::Variant& valor)
{
    QString texto = textoDoValor(valor);
    if (texto.isEmpty())
        texto = QStringLiteral(" ");
    const qsizetype tamanho = formato.size();
    return texto.size() >= tamanho ? texto.left(tamanho) : texto.leftJustified(tamanho, u' ');
}

QString TArquivoLayout::formato(int n)
{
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
    return indice < titulos.size() ? titulos.at(indice) : query.Fields(indice).FieldName();
}

const QString& TArquivoLayout::campoAtual() const
{
    static const QString nenhum;
    return m_colunaAtual >= 0 && std::size_t(m_colunaAtual) < m_colunas.size()
               ? m_colunas[std::size_t(m_colunaAtual)].rotulo
               : nenhum;
}

const db::dialect::NumberMask& TArquivoLayout::Coluna::mascara()
{
    if (!numero)
        numero.emplace(QStringLiteral("FM") + mascaraNumero);
    return *numero;
}

void TArquivoLayout::preparaColunas(const db::Dataset& query)
{
    m_colunas.clear();
    m_colunas.resize(std::size_t(query.FieldCount()));
    for (int i = 0; i < query.FieldCount(); ++i) {
        Coluna& c = m_colunas[std::size_t(i)];
        const db::Field& f = query.Fields(i);
        // A format that cannot be read is told as that column's.
        c.rotulo = QString::number(i + 1) + QStringLiteral(" - ") + titulo(query, i);
        m_colunaAtual = i;
        c.fmt = formato(i + 1);
        c.numerica = f.DataType() == db::FieldType::Float;
        c.campoData = f.DataType() == db::FieldType::DateTime;
        c.textoFixo = comeca(f, u"Texto Fixo");
        c.data = comeca(f, u"Data");
        c.hora = f.FieldName().contains(u"HORA", Qt::CaseInsensitive);
        c.zeros = comeca(f, u"Zeros");
        c.fmtNumero = c.fmt.startsWith(u'0') || c.fmt.startsWith(u'9');
        c.mascaraNumero = mascaraNumero(c.fmt);
        if (c.fmt.contains(u'9') && !c.textoFixo)
            c.edicao.emplace(c.fmt + QStringLiteral(";1; "));
        c.textoLivre =
            !c.numerica && !c.campoData && !c.textoFixo && !c.data && !c.hora && !c.fmtNumero && !c.edicao;
    }
    m_colunaAtual = -1;
}

QString TArquivoLayout::numero(Coluna& c, const db::Field& f)
{
    rtl::Variant valor = f.Value();
    if (valor.isNull()) {
        if (c.fmt.startsWith(u'9'))
            return QStringLiteral(" ");
        valor = rtl::Variant(0.0);
    }
    return numeroNaMascara(c.mascara(), c.mascaraNumero.size(), c.fmt.contains(u','), valor);
}

QString TArquivoLayout::colunaFixa(Coluna& c, const db::Field& f)
{
    if (c.numerica)
        return numero(c, f);
    QString v;
    if (c.textoFixo) {
        v = c.fmt;
    } else if (c.campoData && reescreveCampoData(f, c.fmt, v)) {
        return v;
    } else if (c.data) {
        v = f.AsString();
    } else if (c.hora) {
        v = formatarDataBanco(f.AsString(), c.fmt);
    } else if (c.fmtNumero) {
        const rtl::Variant valor = f.Value();
        v = numeroNaMascara(c.mascara(), c.mascaraNumero.size(), c.fmt.contains(u','),
                            valor.isNull() ? rtl::Variant(0.0) : valor);
    } else {
        v = completarTextoLayout(c.fmt, f.Value());
    }
    if (!reescreveData(v, c.fmt) && c.edicao)
        v = c.edicao->editTextOf(v);
    return v;
}

QString TArquivoLayout::colunaDelimitada(Coluna& c, const db::Field& f, QChar separador)
{
    QString v;
    if (c.numerica) {
        v = numero(c, f);
    } else {
        if (c.textoFixo)
            v = semSeparador(c.fmt, separador);
        else if (c.hora)
            v = formatarDataBanco(f.AsString(), c.fmt);
        else if (c.zeros)
            v = c.fmt;
        else if (reescreveCampoData(f, c.fmt, v))
            return QString(separador) + v.trimmed();
        else
            v = f.AsString().replace(u',', u'.');
        if (!reescreveData(v, c.fmt) && c.edicao)
            v = c.edicao->editTextOf(v);
        v = v.trimmed();
    }
    return QString(separador) + v;
}

QString TArquivoLayout::colunaVirgula(Coluna& c, const db::Field& f)
{
    if (c.numerica)
        return numero(c, f);
    QString v;
    if (c.textoFixo || c.zeros)
        v = c.fmt;
    else if (c.hora)
        v = formatarDataBanco(f.AsString(), c.fmt);
    else if (reescreveCampoData(f, c.fmt, v))
        return v;
    else
        v = f.AsString().replace(u',', u'.');
    reescreveData(v, c.fmt);
    return v;
}

void TArquivoLayout::gerarArquivoLayout(db::Dataset& query, const QString& tipo, const QString& arquivo)
{
    QString conteudo;
    const QString t = tipo.trimmed().toUpper();
    if (t == u"F" || t == u"P" || t == u"T" || t == u"I") {
        preparaColunas(query);
        for (; !query.Eof(); query.Next()) {
            QString linha;
            for (int i = 0; i < query.FieldCount(); ++i) {
                iniciaColuna(i);
                Coluna& c = m_colunas[std::size_t(i)];
                const db::Field& f = query.Fields(i);
                if (t == u"F") {
                    linha += colunaFixa(c, f);
                } else if (t == u"T") {
                    QString peca = colunaVirgula(c, f);
                    if (i > 0)
                        peca = QStringLiteral(",") + peca.replace(u',', u'.');
                    linha += peca.trimmed();
                } else {
                    const QChar separador = t == u"P" ? u';' : u'|';
                    linha += (i == 0 ? colunaFixa(c, f) : colunaDelimitada(c, f, separador)).trimmed();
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
    preparaColunas(query);
    for (; !query.Eof(); query.Next()) {
        TJsonOrdenado objeto;
        for (int i = 0; i < query.FieldCount(); ++i) {
            iniciaColuna(i);
            const Coluna& c = m_colunas[std::size_t(i)];
            const db::Field& f = query.Fields(i);
            if (c.numerica) {
                objeto.AddNumero(titulo(query, i), f.AsFloat());
                continue;
            }
            QString v;
            if (!c.textoFixo && reescreveCampoData(f, c.fmt, v)) {
                objeto.AddString(titulo(query, i), v);
                continue;
            }
            v = c.textoFixo ? c.fmt : f.AsString();
            reescreveData(v, c.fmt);
            objeto.AddString(titulo(query, i), v);
        }
        linhas << objeto.ToJson();
    }
    grava(arquivo, u'[' + linhas.join(u',') + u']');
}

// A CSV column is the fixed form, trimmed unless it is a number.
QString TArquivoLayout::colunaCsv(Coluna& c, const db::Field& f)
{
    if (c.numerica)
        return numero(c, f);
    if (c.textoLivre) {
        // The fixed form pads the cut text with blanks the trim takes off
        // again: the cut is enough, unless the text reads as a date.
        const rtl::Variant valor = f.Value();
        QString texto = valor.isNull() ? QString() : valor.toString();
        const QStringView corte = QStringView(texto).left(c.fmt.size()).trimmed();
        if (!corte.contains(u'/'))
            return corte.size() == texto.size() ? texto : corte.toString();
    }
    return colunaFixa(c, f).trimmed();
}

void TArquivoLayout::gerarArquivoCsv(db::Dataset& query, const QString& arquivo)
{
    QStringList cabecalho;
    for (int i = 0; i < query.FieldCount(); ++i)
        cabecalho << titulo(query, i);
    QString conteudo = cabecalho.join(u';') + QStringLiteral("\r\n");
    preparaColunas(query);
    // Each row straight into the file's text: a list and a joined copy per
    // row cost more than the cells. The first row's length sizes the text.
    const qsizetype inicio = conteudo.size();
    for (bool primeira = true; !query.Eof(); query.Next()) {
        for (int i = 0; i < query.FieldCount(); ++i) {
            iniciaColuna(i);
            if (i > 0)
                conteudo += u';';
            conteudo += colunaCsv(m_colunas[std::size_t(i)], query.Fields(i));
        }
        conteudo += QStringLiteral("\r\n");
        if (primeira) {
            conteudo.reserve(conteudo.size() + (conteudo.size() - inicio + 8) * query.RecordCount());
            primeira = false;
        }
    }
    grava(arquivo, conteudo);
}
