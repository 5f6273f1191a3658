#include "module/integration/Webhooks_API_Json.h"

#include "module/framework/Excecao.h"

#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/rtl/FormatDateTime.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QRegularExpression>

#include <cmath>

QString JsonTexto(const QString& Valor)
{
    // QJsonDocument escapes the string; the array brackets are cut off.
    const QByteArray texto = QJsonDocument(QJsonArray{Valor}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(texto.mid(1, texto.size() - 2));
}

QString JsonNumero(double Valor)
{
    if (!std::isfinite(Valor))
        return QStringLiteral("0");
    if (Valor == std::trunc(Valor) && std::fabs(Valor) < 1e15)
        return QString::number(static_cast<qint64>(Valor));
    return QString::number(Valor, 'g', QLocale::FloatingPointShortest);
}

QString JsonNumeroDoTexto(const QString& Texto)
{
    static const QRegularExpression numero(
        QStringLiteral("^-?(0|[1-9][0-9]*)(\\.[0-9]+)?([eE][+-]?[0-9]+)?$"));
    const QString t = Texto.trimmed();
    if (numero.match(t).hasMatch())
        return t;
    bool ok = false;
    const double valor = t.toDouble(&ok);
    return JsonNumero(ok ? valor : 0);
}

QString JsonIndentado(const QString& ACompacto, int ASpaces)
{
    QString r;
    r.reserve(ACompacto.size() * 2);
    int nivel = 0;
    bool emTexto = false;
    const auto quebra = [&] {
        r += u'\n';
        r += QString(nivel * ASpaces, u' ');
    };
    for (qsizetype i = 0; i < ACompacto.size(); ++i) {
        const QChar c = ACompacto.at(i);
        if (emTexto) {
            r += c;
            if (c == u'\\' && i + 1 < ACompacto.size())
                r += ACompacto.at(++i);
            else if (c == u'"')
                emTexto = false;
            continue;
        }
        switch (c.unicode()) {
        case u'"':
            emTexto = true;
            r += c;
            break;
        case u'{':
        case u'[': {
            const QChar fecho = c == u'{' ? u'}' : u']';
            r += c;
            if (i + 1 < ACompacto.size() && ACompacto.at(i + 1) == fecho) {
                r += fecho;
                ++i;
                break;
            }
            ++nivel;
            quebra();
            break;
        }
        case u'}':
        case u']':
            --nivel;
            quebra();
            r += c;
            break;
        case u',':
            r += c;
            quebra();
            break;
        case u':':
            r += QStringLiteral(": ");
            break;
        default:
            r += c;
        }
    }
    return r;
}

void TJsonOrdenado::AddString(const QString& Nome, const QString& Valor)
{
    m_membros.append({Nome, JsonTexto(Valor)});
}

void TJsonOrdenado::AddNumeroTexto(const QString& Nome, const QString& Texto)
{
    m_membros.append({Nome, Texto});
}

void TJsonOrdenado::AddNumero(const QString& Nome, double Valor)
{
    m_membros.append({Nome, JsonNumero(Valor)});
}

void TJsonOrdenado::AddNull(const QString& Nome)
{
    m_membros.append({Nome, QStringLiteral("null")});
}

void TJsonOrdenado::AddObjeto(const QString& Nome, const TJsonOrdenado& Valor)
{
    m_membros.append({Nome, Valor.ToJson()});
}

void TJsonOrdenado::AddArray(const QString& Nome, const QList<TJsonOrdenado>& Valores)
{
    QStringList itens;
    for (const TJsonOrdenado& v : Valores)
        itens.append(v.ToJson());
    m_membros.append({Nome, u'[' + itens.join(u',') + u']'});
}

QString TJsonOrdenado::ToJson() const
{
    QStringList partes;
    for (const auto& [nome, valor] : m_membros)
        partes.append(JsonTexto(nome) + u':' + valor);
    return u'{' + partes.join(u',') + u'}';
}

TJsonOrdenado RegistroParaJson(const db::Dataset& Dados)
{
    TJsonOrdenado objeto;
    for (int i = 0; i < Dados.FieldCount(); ++i) {
        const db::Field& campo = Dados.Fields(i);
        const QString nome = campo.FieldName().toLower();
        switch (campo.DataType()) {
        case db::FieldType::Integer:
        case db::FieldType::Float:
            objeto.AddNumero(nome, campo.IsNull() ? 0.0 : campo.AsFloat());
            break;
        case db::FieldType::String:
        case db::FieldType::Memo:
            objeto.AddString(nome, campo.IsNull() ? QString() : campo.Value().toString());
            break;
        case db::FieldType::DateTime:
            if (campo.IsNull())
                objeto.AddNull(nome);
            else
                objeto.AddString(nome, rtl::FormatDateTime(u"yyyy-mm-dd hh:nn:ss", campo.AsDateTime()));
            break;
        default:
            throw Excecao(QStringLiteral("O campo %1 tem um tipo que não pode ser convertido para JSON.")
                              .arg(campo.FieldName()));
        }
    }
    return objeto;
}
