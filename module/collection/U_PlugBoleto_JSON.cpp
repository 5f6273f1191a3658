#include "module/collection/U_PlugBoleto_Apoio.h"

#include "module/collection/UDeDadosParaJSON.h"
#include "module/collection/U_FMXUtils.h"
#include "module/collection/boleto_form/U_EdocImpressaoBoleto_Instrucoes.h"

#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/rtl/FormatDateTime.h"
#include "platform/rtl/FormatFloat.h"

#include <QJsonDocument>
#include <QJsonValue>

#include <cstddef>
#include <exception>
#include <vector>

namespace u_plugboleto_json {

QJsonValue Padrao(TJSONTipoCampo tipo)
{
    switch (tipo) {
    case TJSONTipoCampo::tpString:
        return QString();
    case TJSONTipoCampo::tpBoolean:
        return false;
    case TJSONTipoCampo::tpDate:
    case TJSONTipoCampo::tpDateTime:
        return QJsonValue::Null;
    default:
        return 0;
    }
}

bool Inteiro(const db::Field& f)
{
    return f.DataType() == db::FieldType::Integer;
}

// The field's value as its type sends it; Undefined adds nothing.
QJsonValue Valor(const db::Field& f, TJSONTipoCampo tipo)
{
    switch (tipo) {
    case TJSONTipoCampo::tpString:
        return f.AsString().replace(u'Á', u'A');
    case TJSONTipoCampo::tpNumeric:
        if (f.DataType() == db::FieldType::Float)
            return f.AsString();
        if (Inteiro(f))
            return qint64(f.AsInteger());
        return QJsonValue::Undefined;
    case TJSONTipoCampo::tpInteger:
        return qint64(f.AsInteger());
    case TJSONTipoCampo::tpBoolean:
        return f.AsBoolean();
    case TJSONTipoCampo::tpDate:
        if (f.AsString().isEmpty())
            return QJsonValue::Null;
        return rtl::FormatDateTime(u"dd-mm-yyyy", f.AsDateTime());
    case TJSONTipoCampo::tpDateTime:
        if (f.AsString().isEmpty())
            return QJsonValue::Null;
        return rtl::FormatDateTime(u"dd-mm-yyyy\"T\"hh:nn:ss.zzz", f.AsDateTime());
    case TJSONTipoCampo::tpMoney:
        if (f.DataType() == db::FieldType::Float)
            return rtl::FormatFloat(u"#,##0.00", f.AsFloat());
        return QJsonValue::Undefined;
    }
    return QJsonValue::Undefined;
}

// The data set's field of each item (nullptr: the data set lacks it), found once per walk.
std::vector<const db::Field*> Campos(const std::vector<TDeDadosParaJSON>& mapa, const db::Dataset& dados)
{
    std::vector<const db::Field*> campos;
    campos.reserve(mapa.size());
    for (const TDeDadosParaJSON& item : mapa)
        campos.push_back(item.NomeColunaDataSet().isEmpty() ? nullptr
                                                            : dados.FindField(item.NomeColunaDataSet()));
    return campos;
}

void Preenche(QJsonObject& objeto, const std::vector<TDeDadosParaJSON>& mapa,
              const std::vector<const db::Field*>& campos)
{
    for (std::size_t i = 0; i < mapa.size(); ++i) {
        const TJSONTipoCampo tipo = mapa[i].TipoDoCampoJSON();
        const QJsonValue v = campos[i] ? Valor(*campos[i], tipo) : Padrao(tipo);
        if (!v.isUndefined())
            objeto.insert(mapa[i].NomeColunaAPI(), v);
    }
}

} // namespace u_plugboleto_json

QJsonObject MontaBoletoJSON(const db::Dataset& Titulos)
{
    QJsonObject boleto;
    u_plugboleto_json::Preenche(boleto, ListaCamposBoleto(),
                                u_plugboleto_json::Campos(ListaCamposBoleto(), Titulos));
    return boleto;
}

QStringList LinhasInstrucaoPlugBoleto(const QString& Observacao, const db::Dataset& Titulos)
{
    int abatimento = 0, protesto = 0;
    const QString texto = SubstituiVariaveisTitulo(Observacao, Titulos, true, 0, abatimento, protesto);
    QStringList linhas = LinhasInstrucaoBoleto(texto, {});
    for (QString& l : linhas)
        l = TFMXUtils::RemoveAcento(l);
    return linhas;
}

QJsonArray MontaLoteBoletosJSON(db::Dataset& Titulos, db::Dataset& Observacao)
{
    QJsonArray lote;
    const std::vector<const db::Field*> campos = u_plugboleto_json::Campos(ListaCamposBoleto(), Titulos);
    Titulos.First();
    while (!Titulos.Eof()) {
        QJsonObject boleto;
        u_plugboleto_json::Preenche(boleto, ListaCamposBoleto(), campos);
        Observacao.Close();
        Observacao.Open();
        const QString texto = Observacao.Eof()
                                  ? QString()
                                  : Observacao.FieldByName(QStringLiteral("OBSERVACAO_BOLETO")).AsString();
        if (!texto.trimmed().isEmpty()) {
            const QStringList linhas = LinhasInstrucaoPlugBoleto(texto, Titulos);
            for (int i = 0; i < linhas.size(); ++i)
                if (!linhas.at(i).isEmpty())
                    boleto.insert(QStringLiteral("TituloMensagem%1").arg(i + 1, 2, 10, QLatin1Char('0')),
                                  linhas.at(i));
        }
        lote.append(boleto);
        Titulos.Next();
    }
    return lote;
}

namespace u_plugboleto_json {

// The writer escapes as \uXXXX only the control characters that have no
// short escape; a batch without them reads back as it was built.
bool TemEscapeHexadecimal(const QJsonArray& Lote)
{
    for (const QJsonValue& boleto : Lote)
        for (const QJsonValue& v : boleto.toObject())
            if (v.isString())
                for (const QChar c : v.toString())
                    if (c.unicode() < 0x20 && !QStringView(u"\b\f\n\r\t").contains(c))
                        return true;
    return false;
}

} // namespace u_plugboleto_json

QJsonArray MontaLoteEnvioPlugBoleto(db::Dataset& Titulos, db::Dataset& Observacao)
{
    const QJsonArray lote = MontaLoteBoletosJSON(Titulos, Observacao);
    if (!u_plugboleto_json::TemEscapeHexadecimal(lote))
        return lote;
    const QString texto = QString::fromUtf8(TextoJSON(lote));
    const QString decodificado = TFMXUtils::ReplaceHexToString(texto);
    if (decodificado == texto)
        return lote;
    return QJsonDocument::fromJson(decodificado.toUtf8()).array();
}

QJsonObject MontaSolicitacaoImpressaoJSON(const db::Dataset& Titulos, const QString& IdIntegracao)
{
    QJsonObject pedido;
    u_plugboleto_json::Preenche(pedido, ListaCamposImpressao(),
                                u_plugboleto_json::Campos(ListaCamposImpressao(), Titulos));
    pedido.insert(QStringLiteral("Boletos"), QJsonArray{IdIntegracao});
    return pedido;
}

QByteArray TextoJSON(const QJsonArray& Valor)
{
    return QJsonDocument(Valor).toJson(QJsonDocument::Compact);
}

QByteArray TextoJSON(const QJsonObject& Valor)
{
    return QJsonDocument(Valor).toJson(QJsonDocument::Compact);
}

QString TextoLegivel(const QString& Texto)
{
    try {
        return TFMXUtils::ReplaceHexToString(Texto);
    } catch (const std::exception&) {
        return Texto;
    }
}
