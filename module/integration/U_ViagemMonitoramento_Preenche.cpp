/*
 * Turns a load manifest's database rows into the nested trip object of the SOAP request. The
 * single trip row is read first and decides whether there is anything to fill; then three loops
 * run inside each other: deliveries, the invoices of a delivery and the items of an invoice. The
 * invoice and item queries are created once and reopened with new parameters for each parent row,
 * so a parent query must stay on its row until the inner loop ends. Small column readers turn null
 * into the zero, empty or absent value a member needs, and invoice values are added up on the way
 * for the totals.
 */
#include "module/integration/SiviraFullWebService.h"
#include "module/integration/U_ViagemMonitoramento.h"
#include "module/integration/U_ViagemMonitoramento_Sql.h"

#include "module/framework/Excecao.h"
#include "module/framework/U_DataModule_Library.h"

#include "module/framework/U_Auxiliares.h"
#include "platform/db/Query.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatFloat.h"

#include <cmath>

using namespace sivirafull;

namespace {

const db::Field& campo(const db::Query& q, const char* nome)
{
    return q.FieldByName(QString::fromLatin1(nome));
}

QString texto(const db::Query& q, const char* nome)
{
    return campo(q, nome).AsString();
}

// A number column as the text of its digits ("8601", not "8601,0").
QString textoNumero(const db::Query& q, const char* nome)
{
    const db::Field& f = campo(q, nome);
    // Null gives an empty text rather than "0", so a missing code stays different from code 0.
    if (f.IsNull())
        return {};
    const double v = f.AsFloat();
    // The bound keeps the cast within 64 bits and below 2^53, where a double still holds each
    // whole number exactly. 8601.0 gives "8601", while 12.5 fails the first test and is written as
    // a decimal.
    if (v == std::trunc(v) && std::abs(v) < 1e15)
        return QString::number(static_cast<qint64>(v));
    return net::SoapDecimal::fromDouble(v).text();
}

std::int32_t inteiro(const db::Query& q, const char* nome)
{
    const db::Field& f = campo(q, nome);
    // Null and a stored 0 give the same result, so this suits only members where the two may mean
    // the same.
    return f.IsNull() ? 0 : static_cast<std::int32_t>(f.AsInteger());
}

net::SoapDecimal decimal(double valor)
{
    return net::SoapDecimal::fromDouble(valor);
}

net::SoapDecimal decimal(const db::Query& q, const char* nome)
{
    const db::Field& f = campo(q, nome);
    // A null column counts as 0, for instance the gross weight of a manifest that has no weighing.
    return decimal(f.IsNull() ? 0.0 : f.AsFloat());
}

// Coordinates are kept as text; either decimal separator is read.
net::SoapDecimal coordenada(const db::Query& q, const char* nome)
{
    QString t = texto(q, nome).trimmed();
    // Blank text counts as 0, in line with the '0' that the delivery query puts in place of null.
    if (t.isEmpty())
        return decimal(0);
    // "-23,55" becomes "-23.55" before parsing. Text that still cannot be parsed raises an Excecao
    // naming the column; nothing in this unit catches it, so the fill stops with the trip partly
    // filled.
    t.replace(u',', u'.');
    try {
        return net::SoapDecimal::fromText(t);
    } catch (const std::exception&) {
        throw Excecao(QStringLiteral("Coordenada inválida em %1: '%2'").arg(QString::fromLatin1(nome), t));
    }
}

// The service reads the database's wall-clock value as UTC; the zero date
// (30/12/1899) stands for a date without value.
QDateTime dataUtc(rtl::TDateTime valor)
{
    const QDateTime local = rtl::ToQDateTime(valor);
    // Date and time are carried over unchanged and only labelled UTC: 14:30 in the database stays
    // 14:30. A real conversion with toUTC() would shift it by the local offset.
    return QDateTime(local.date(), local.time(), Qt::UTC);
}

QDateTime data(const db::Query& q, const char* nome)
{
    const db::Field& f = campo(q, nome);
    // Null becomes day 0, the zero date, where dataOpcional would give no value at all.
    return dataUtc(f.IsNull() ? 0.0 : f.AsDateTime());
}

// A date that may hold no value goes without one (xsi:nil).
net::SoapDateTimeValue dataOpcional(const db::Query& q, const char* nome)
{
    const db::Field& f = campo(q, nome);
    if (f.IsNull())
        return std::nullopt;
    return dataUtc(f.AsDateTime());
}

// The sums keep their cents: written with two decimals and ".".
net::SoapDecimal soma(long double valor)
{
    // The mask has no thousands separator, so a comma in the result can only be the decimal one:
    // 1234.5 may come out as "1234,50" and is parsed as "1234.50". Going through text fixes the
    // scale at two decimals.
    QString t = rtl::FormatFloat(u"0.00", static_cast<double>(valor));
    t.replace(u',', u'.');
    return net::SoapDecimal::fromText(t);
}

std::size_t quantidade(const db::Query& q)
{
    // The queries repeat their row total on each row, so the first row gives the list size before
    // the loop starts. An empty result has no row to read it from, hence the test.
    return q.IsEmpty() ? 0 : static_cast<std::size_t>(campo(q, "QTDE_REG").AsInteger());
}

void preencheItens(NotaFiscal& nota, db::Query& itens, double sequencialNota)
{
    // The query may still be open from the previous invoice; it is closed so that Open runs it
    // again with the new key.
    itens.Close();
    itens.ParamByName(QStringLiteral("SEQUENCIAL_NOTA_SAIDA")).SetAsFloat(sequencialNota);
    itens.Open();
    nota.Itens.resize(quantidade(itens));
    std::size_t i = 0;
    // Both limits are tested, so a row count that differs from the rows fetched cannot index past
    // the list.
    for (itens.First(); !itens.Eof() && i < nota.Itens.size(); itens.Next(), ++i) {
        Item& item = nota.Itens[i];
        item.Codigo = texto(itens, "CODIGO_PRODUTO");
        item.Descricao = texto(itens, "DESCRICAO");
        item.PesoUnitario = decimal(itens, "PESO");
        item.Quantidade = decimal(itens, "QUANTIDADE");
        // The service takes an unsignedByte: the 256th item wraps to 0.
        item.Sequencia = static_cast<std::uint8_t>((i + 1) % 256);
        item.Unidade = texto(itens, "UNIDADE");
        item.ValorUnitario = decimal(itens, "VALOR_UNITARIO");
        item.CubagemUnitaria = decimal(0);
        item.PesoLiquidoUnitario = decimal(0);
        const db::Field& validade = campo(itens, "DATA_VALIDADE");
        // Whole days from the database's current time to the expiry date, cut towards zero: expiry
        // day 10.0 seen at day 7.75 gives 2.25, so 2, and seen at day 11.5 gives -1.5, so -1. Null
        // gives 0.
        item.DiasValidade = validade.IsNull()
                                ? 0
                                : static_cast<std::int32_t>(
                                      std::trunc(validade.AsDateTime() - campo(itens, "AGORA").AsDateTime()));
        item.FabricadoEm = dataOpcional(itens, "DATA_PRODUCAO");
        item.Lote = QStringLiteral(" ");
        // Without linked batch weight, the shipped weight computed by the query is used. Otherwise
        // it is linked weight plus tare, with TARA2 used only when TARA1 is null: 100 linked,
        // TARA1 null and TARA2 3.5 give 103.5, while a TARA1 of 0 counts as a value and gives 100.
        const double vinculado = campo(itens, "PESO_VINCULADO").AsFloat();
        if (vinculado == 0) {
            item.PesoTotalBruto = decimal(itens, "PESO_EMBARCADO");
        } else {
            const db::Field& tara1 = campo(itens, "TARA1");
            const db::Field& tara2 = campo(itens, "TARA2");
            const double tara = !tara1.IsNull() ? tara1.AsFloat() : (tara2.IsNull() ? 0.0 : tara2.AsFloat());
            item.PesoTotalBruto = decimal(tara + vinculado);
        }
        item.PesoTotalLiquido = decimal(itens, "PESO");
        item.ValidoAte = dataOpcional(itens, "DATA_VALIDADE");
    }
}

} // namespace

bool PreencheViagemMonitoramento(Viagem& AViagem, double ASequencialRomaneio)
{
    namespace sql = viagemmonitoramentosql;
    db::Query viagem(&Banco());
    viagem.SQL.Add(QString::fromUtf8(sql::Viagem));
    viagem.ParamByName(QStringLiteral("sequencial_romaneio")).SetAsFloat(ASequencialRomaneio);
    viagem.Open();
    // Leaving before the first assignment is what keeps the caller's trip untouched.
    if (viagem.IsEmpty())
        return false;

    AViagem.Identificador = textoNumero(viagem, "SEQUENCIAL_ROMANEIO");
    // Ids that the trip query does not supply go as 0, and texts without a source go as a single
    // space.
    AViagem.IdCliente = 0;
    AViagem.IdEmbarcador = 0;
    AViagem.IdUnidade = 0;
    AViagem.IdCooperativa = 0;
    AViagem.CNPJUnidade = texto(viagem, "CGC");
    AViagem.IdTransportadora = inteiro(viagem, "SEQUENCIAL_TRANSPORTADORA");
    // The origin is the company's own city; the destination is the manifest's sales region, with
    // its key as the code and its description as the text.
    AViagem.CodigoOrigem = textoNumero(viagem, "CODIGO_MUNICIPIO_IBGE");
    AViagem.Origem = QStringLiteral(" ");
    AViagem.CodigoDestino = textoNumero(viagem, "SEQUENCIAL_REGIAO_VENDA");
    AViagem.Destino = texto(viagem, "DESTINO");
    AViagem.TemperaturaMinima = inteiro(viagem, "TEMPERATURA_MINIMA");
    AViagem.TemperaturaMaxima = inteiro(viagem, "TEMPERATURA_MAXIMA");
    AViagem.Produto = QStringLiteral(" ");
    AViagem.Observacoes = QStringLiteral(" ");
    AViagem.Motorista = texto(viagem, "MOTORISTA");
    AViagem.Placa = texto(viagem, "PLACA_VEICULO");
    AViagem.FoneMotorista = texto(viagem, "FONE_MOTORISTA");
    AViagem.Tipo = texto(viagem, "TIPO_MONITORAMENTO");
    AViagem.Peso = decimal(viagem, "PESO_BRUTO");
    AViagem.Cubagem = decimal(0);
    AViagem.ViagemPrioritaria = 0;

    db::Query entregas(&Banco());
    entregas.SQL.Add(QString::fromUtf8(sql::Entregas));
    entregas.ParamByName(QStringLiteral("sequencial_romaneio")).SetAsFloat(ASequencialRomaneio);
    entregas.Open();
    // The SQL of these two is set once, outside the loops, because Add appends: repeating it per
    // row would pile up statements.
    db::Query notas(&Banco());
    notas.SQL.Add(QString::fromUtf8(sql::NotasFiscais));
    db::Query itens(&Banco());
    itens.SQL.Add(QString::fromUtf8(sql::Itens));

    long double valorViagem = 0;
    // In both variables 0 means that no date has been taken yet.
    rtl::TDateTime inicio = 0, fim = 0;
    AViagem.Entregas.resize(quantidade(entregas));
    std::size_t e = 0;
    for (entregas.First(); !entregas.Eof() && e < AViagem.Entregas.size(); entregas.Next(), ++e) {
        Entrega& entrega = AViagem.Entregas[e];
        entrega.Sequencia = static_cast<std::int16_t>(inteiro(entregas, "SEQUENCIA"));
        entrega.Codigo = texto(entregas, "CODIGO");
        entrega.Referencia = texto(entregas, "REFERENCIA");
        entrega.Latitude = coordenada(entregas, "LATITUDE");
        entrega.Longitude = coordenada(entregas, "LONGITUDE");
        entrega.EstimativaInicio = data(entregas, "ESTIMATIVA_INICIO");
        entrega.EstimativaFim = data(entregas, "ESTIMATIVA_FIM");
        const db::Field& inicioEntrega = campo(entregas, "ESTIMATIVA_INICIO");
        const db::Field& fimEntrega = campo(entregas, "ESTIMATIVA_FIM");
        const rtl::TDateTime i = inicioEntrega.IsNull() ? 0.0 : inicioEntrega.AsDateTime();
        const rtl::TDateTime f = fimEntrega.IsNull() ? 0.0 : fimEntrega.AsDateTime();
        // The delivery query puts the same estimate on each row, so with it both ends of the trip
        // come out equal; the comparisons matter only if the estimates come to differ between
        // deliveries.
        if (inicio == 0 || i < inicio)
            inicio = i;
        if (fim == 0 || f > fim)
            fim = f;
        entrega.Cubagem = decimal(0);
        entrega.Endereco = texto(entregas, "ENDERECO");
        entrega.Bairro = texto(entregas, "BAIRRO");
        entrega.Cidade = texto(entregas, "CIDADE");

        notas.Close();
        // A delivery place key of 0 makes the invoice query pick the customer's orders that name
        // no place, so codigo_cliente counts only in that case. The manifest key is still needed,
        // since a place or customer can occur on other manifests.
        notas.ParamByName(QStringLiteral("sequencial_romaneio")).SetAsFloat(ASequencialRomaneio);
        notas.ParamByName(QStringLiteral("sequencial_local_entrega"))
            .SetAsFloat(campo(entregas, "SEQUENCIAL_LOCAL_ENTREGA").AsFloat());
        notas.ParamByName(QStringLiteral("codigo_cliente"))
            .SetAsFloat(campo(entregas, "CODIGO_CLIENTE").AsFloat());
        notas.Open();
        long double pesoEntrega = 0, valorEntrega = 0;
        entrega.NotasFiscais.resize(quantidade(notas));
        std::size_t n = 0;
        for (notas.First(); !notas.Eof() && n < entrega.NotasFiscais.size(); notas.Next(), ++n) {
            NotaFiscal& nota = entrega.NotasFiscais[n];
            nota.DivisaoEmpresarial = 1;
            nota.CodigoVendedor = textoNumero(notas, "CODIGO_REPRESENTANTE");
            nota.CodigoPromotor = QStringLiteral(" ");
            nota.CodigoSupervisor = QStringLiteral(" ");
            nota.CodigoGerente = QStringLiteral(" ");
            nota.NomeVendedor = texto(notas, "NOME_VENDEDOR");
            nota.FoneVendedor = texto(notas, "FONE_VENDEDOR");
            nota.EmailVendedor = texto(notas, "EMAIL_VENDEDOR");
            // The invoice query has no column for these nine contact members.
            for (net::SoapText* branco : {&nota.NomePromotor, &nota.FonePromotor, &nota.EmailPromotor,
                                          &nota.NomeSupervisor, &nota.FoneSupervisor, &nota.EmailSupervisor,
                                          &nota.NomeGerente, &nota.FoneGerente, &nota.EmailGerente})
                branco->set(QStringLiteral(" "));
            nota.Cubagem = decimal(0);
            nota.EstimativaInicio = data(notas, "ESTIMATIVA");
            nota.EstimativaFim = data(notas, "ESTIMATIVA");
            // This moves only the item query; notas stays on the current invoice, whose remaining
            // columns are read below.
            preencheItens(nota, itens, campo(notas, "SEQUENCIAL_NOTA_SAIDA").AsFloat());
            nota.Numero = textoNumero(notas, "NOTA_SAIDA");
            nota.Observacoes =
                texto(notas, "OBSERVACOES_CORPO") + u' ' + texto(notas, "OBSERVACOES_ADICIONAIS");
            nota.Peso = decimal(notas, "PESO_BRUTO");
            nota.PesoLiquido = decimal(notas, "PESO_LIQUIDO");
            nota.Referencia = texto(notas, "RAZAO_SOCIAL");
            nota.Sequencia = static_cast<std::int16_t>(inteiro(notas, "ORDEM_CARREGAMENTO"));
            nota.Valor = decimal(notas, "VALOR_TOTAL");
            nota.TipoOperacao = QStringLiteral("E");
            nota.Serie = inteiro(notas, "SERIE");
            // The query returns PESO and VALOR as second names of PESO_BRUTO and VALOR_TOTAL, so
            // the totals add up the same figures that go out on the invoices.
            const db::Field& peso = campo(notas, "PESO");
            const db::Field& valor = campo(notas, "VALOR");
            pesoEntrega += peso.IsNull() ? 0.0L : static_cast<long double>(peso.AsFloat());
            const long double v = valor.IsNull() ? 0.0L : static_cast<long double>(valor.AsFloat());
            valorEntrega += v;
            // The unrounded value goes into both sums, so the trip total does not gather the
            // rounding of each delivery.
            valorViagem += v;
        }
        entrega.Peso = soma(pesoEntrega);
        entrega.Valor = soma(valorEntrega);
    }
    // Without deliveries both ends are still 0 and go out as the zero date, with a trip value of
    // 0.00.
    AViagem.EstimativaInicio = dataUtc(inicio);
    AViagem.EstimativaFim = dataUtc(fim);
    AViagem.Valor = soma(valorViagem);
    return true;
}
