/*
 * Reads the orders of a load manifest, their boxes and the carcass quarters behind them from the
 * database into one tree. GeraRomaneioSafeTrace hands over to carregaDadosSafeTrace, which selects
 * the orders and runs carregaCaixas for each. The boxes must come first: the ID_TABELA_PCP values
 * found on them are the keys by which LeitorEntradas then looks up the quarters, here and at the
 * unit that linkOrigem names. An error at any of these steps ends the whole load, so no partial
 * tree is returned.
 */
#include "module/integration/WSIntegracaoSafeTrace.h"
#include "module/integration/WSIntegracaoSafeTrace_Sql.h"

#include "module/framework/Excecao.h"
#include "module/framework/U_DataModule_Library.h"

#include "module/framework/U_Auxiliares.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/rtl/FormatDateTime.h"

#include <pugixml.hpp>

#include <QLocale>
#include <QRegularExpression>

#include <cmath>
#include <sstream>

namespace safetracedados {

// A date as the service reads it: "2026-12-17 08:30:00 UTC"; "" for NULL.
QString dataHora(const db::Field& campo)
{
    return campo.IsNull()
               ? QString()
               : rtl::FormatDateTime(u"yyyy-mm-dd hh:nn:ss", campo.AsDateTime()) + QStringLiteral(" UTC");
}

// The date alone, with the same suffix: 2026-12-17 08:30 gives "2026-12-17 UTC".
QString data(const db::Field& campo)
{
    return campo.IsNull() ? QString()
                          : rtl::FormatDateTime(u"yyyy-mm-dd", campo.AsDateTime()) + QStringLiteral(" UTC");
}

// A code or tax number read as the number its digits write.
std::int64_t numero64(const QString& texto, const QString& campo)
{
    // toLongLong takes the whole text or fails: "0789" gives 789, while "78A" and an empty text
    // leave ok false and raise. A 14-digit tax number needs the 64 bits.
    bool ok = false;
    const std::int64_t valor = texto.trimmed().toLongLong(&ok);
    if (!ok)
        throw Excecao(QStringLiteral("\"%1\" não é um número válido para %2.").arg(texto, campo));
    return valor;
}

// Strips the punctuation ahead of numero64: "12.345.678/0001-90" becomes "12345678000190". A text
// without digits comes back empty, and numero64 then raises.
QString soNumeros(const QString& texto)
{
    QString r;
    for (const QChar c : texto)
        if (c >= u'0' && c <= u'9')
            r += c;
    return r;
}

// A database link name as it may be written after "@".
bool nomeDeLinkValido(const QString& link)
{
    // A letter first, then letters, digits, _, $ or #, in parts joined by single dots:
    // "FILIAL2.REDE" matches; "2FILIAL", "A B", "A..B" and an empty text do not.
    static const QRegularExpression nome(QStringLiteral("^[A-Za-z][A-Za-z0-9_$#]*(\\.[A-Za-z0-9_$#]+)*$"));
    return nome.match(link).hasMatch();
}

bool abatePropio()
{
    db::Query q(&Banco());
    // ROWNUM = 1 stops at the first row, so the count is 0 or 1 and the table is not read through.
    q.SQL.Add(QStringLiteral("SELECT COUNT(*) FROM KORDA_PEC.REGISTRO_ABATE WHERE ROWNUM = 1"));
    q.Open();
    return q.Fields(0).AsInteger() > 0;
}

// Collects the quarters of one order over several runs of le. Both members carry over from run to
// run, so each order needs a reader of its own.
struct LeitorEntradas {
    QList<entrada> linhas;
    QString tipoProteina;

    void le(const QString& sql, double tabela)
    {
        db::Query q(&Banco());
        q.SQL.Add(sql);
        q.ParamByName(QStringLiteral("tabela")).SetAsFloat(tabela);
        q.Open();
        for (q.First(); !q.Eof(); q.Next()) {
            entrada e;
            // Columns are read by position: i moves on by one per statement, so the lines below
            // must follow the order of the statement's SELECT list. A column added, dropped or
            // moved there shifts the ones after it.
            int i = 0;
            e.numeroPedido = q.Fields(i++).AsString();
            e.dataAbate = dataHora(q.Fields(i++));
            e.loteAbate = q.Fields(i++).AsString();
            e.sequencialAbateLote = q.Fields(i++).AsString();
            e.sexo = q.Fields(i++).AsString();
            e.idBanda = q.Fields(i++).AsString();
            e.qtdeDentes = int(q.Fields(i++).AsInteger());
            e.acabamento = q.Fields(i++).AsString();
            e.pesoCarcacaQuente = FormataPesoSafeTrace(q.Fields(i++).AsFloat());
            e.dataDesossa = dataHora(q.Fields(i++));
            e.loteDesossa = q.Fields(i++).AsString();
            e.nomeQuarto = q.Fields(i++).AsString();
            e.sifFrigorifico = q.Fields(i++).AsString();
            e.razaosocialFrigorifico = q.Fields(i++).AsString();
            e.cnpjFrigorifico =
                numero64(soNumeros(q.Fields(i++).AsString()), QStringLiteral("cnpjFrigorifico"));
            e.ufFrigorifico = q.Fields(i++).AsString();
            e.municipioFrigorifico = q.Fields(i++).AsString();
            e.nomePropriedade = q.Fields(i++).AsString();
            e.razaoSocialPropriedade = q.Fields(i++).AsString();
            e.cnpjPropriedade =
                numero64(soNumeros(q.Fields(i++).AsString()), QStringLiteral("cnpjPropriedade"));
            e.ufPropriedade = q.Fields(i++).AsString();
            e.nirfPropriedade = q.Fields(i++).AsString();
            e.municipioPropriedade = q.Fields(i++).AsString();
            e.latitudePropriedade = q.Fields(i++).AsString();
            e.longitudePropriedade = q.Fields(i++).AsString();
            e.CAR = q.Fields(i++).AsString();
            e.codPropriedade = q.Fields(i++).AsString();
            e.nfPropriedade = q.Fields(i++).AsString();
            e.GTA = q.Fields(i++).AsString();
            e.sifDesossa = q.Fields(i++).AsString();
            // Belongs to the order, not to the quarter: each row overwrites it, repeated rows
            // included, so the last row read decides.
            tipoProteina = q.Fields(i++).AsString();
            // Several runs can bring the same quarter. operator== compares every member, so two
            // rows that differ in idBanda alone both stay.
            if (!linhas.contains(e))
                linhas.append(e);
        }
    }
};

// The database link of the unit the order's raw material came from, "" when local.
QString linkOrigem(const QList<double>& tabelas)
{
    // The tables are tried in the order the boxes gave them, and the first with a linked unit
    // decides for the whole order. With no row for table 501 and two for 502, the result is the
    // link of the 502 row with the lowest ID_CONSISTENCIA_ITEM_RECEPCAO.
    for (const double tabela : tabelas) {
        db::Query q(&Banco());
        q.SQL.Add(
            QStringLiteral("SELECT U.DBLINK FROM KORDA_VEN.CONSISTENCIA_ITEM_RECEPCAO C, KORDA.UNIDADE U"));
        q.SQL.Add(QStringLiteral(" WHERE U.CODIGO_EMPRESA = C.CODIGO_EMPRESA_ORIGEM"));
        q.SQL.Add(QStringLiteral("   AND C.ID_TABELA_PCP = :tabela AND U.DBLINK IS NOT NULL"));
        q.SQL.Add(QStringLiteral(" ORDER BY C.ID_CONSISTENCIA_ITEM_RECEPCAO"));
        q.ParamByName(QStringLiteral("tabela")).SetAsFloat(tabela);
        q.Open();
        if (q.IsEmpty())
            continue;
        const QString link = q.Fields(0).AsString().trimmed();
        // The name goes into the statement's text: only a plain link name does.
        if (!nomeDeLinkValido(link))
            throw Excecao(
                QStringLiteral("Nome de database link inválido na unidade de origem: \"%1\"").arg(link));
        return link;
    }
    return {};
}

// Adds the order's boxes to p and their distinct ID_TABELA_PCP values to tabelas, in box order.
// p.numeroPedido must be set before the call, because its first ten characters are copied into
// each box.
void carregaCaixas(pedido& p, double sequencialPedido, double empresa, bool abate, QList<double>& tabelas)
{
    db::Query q(&Banco());
    q.SQL.Add(QString::fromUtf8(SqlCaixas) + QString::fromUtf8(ClienteInscrito) +
              QStringLiteral(" ORDER BY L.ID_ITEM_PEDIDO_LOTE"));
    q.ParamByName(QStringLiteral("empresa")).SetAsFloat(empresa);
    q.ParamByName(QStringLiteral("pedido")).SetAsFloat(sequencialPedido);
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) {
        caixa c;
        c.numeroPedido = p.numeroPedido.left(10);
        // CODIGO_BARRA stands in when EAN is blank. The cut to 13 characters below turns
        // "78912345678901" into 7891234567890; if both are blank, numero64 raises.
        QString codigo = q.FieldByName(QStringLiteral("EAN")).AsString().trimmed();
        if (codigo.isEmpty())
            codigo = q.FieldByName(QStringLiteral("CODIGO_BARRA")).AsString().trimmed();
        c.codigoProduto = numero64(codigo.left(13), QStringLiteral("codigoProduto"));
        c.nomeProduto = q.FieldByName(QStringLiteral("DESCRICAO")).AsString().left(25);
        c.pesoLiquidoProduto = FormataPesoSafeTrace(q.FieldByName(QStringLiteral("PESO")).AsFloat());
        c.idCaixa = q.FieldByName(QStringLiteral("NUMERO_CAIXA")).AsString().left(15);
        c.dataDesossa = dataHora(q.FieldByName(QStringLiteral("DATA_PRODUCAO")));
        const db::Field& abateLote = q.FieldByName(QStringLiteral("DATA_ABATE"));
        // The slaughter date and SIF come from the box's own columns when DATA_ABATE is filled, or
        // whenever abate is true, even if the date is then empty. Otherwise ORIGEM chooses: P the
        // production columns, R the reception columns. With another ORIGEM both members stay
        // empty.
        if (abate || !abateLote.IsNull()) {
            c.loteDesossa_.inter = data(abateLote);
            c.sifFrigorifico = q.FieldByName(QStringLiteral("CODIGO_SIF")).AsString();
        } else if (q.FieldByName(QStringLiteral("ORIGEM")).AsString() == u"P") {
            c.loteDesossa_.inter = data(q.FieldByName(QStringLiteral("DATA_PRODUCAO_ABATE")));
            c.sifFrigorifico = q.FieldByName(QStringLiteral("SIF_PRODUCAO")).AsString();
        } else if (q.FieldByName(QStringLiteral("ORIGEM")).AsString() == u"R") {
            c.loteDesossa_.inter = data(q.FieldByName(QStringLiteral("DATA_RECEPCAO_ABATE")));
            c.sifFrigorifico = q.FieldByName(QStringLiteral("SIF_RECEPCAO")).AsString();
        }
        c.numeroNota = q.FieldByName(QStringLiteral("NOTA_SAIDA")).AsString();
        c.palete = q.FieldByName(QStringLiteral("ID_PALLET_EXPEDICAO")).AsString();
        c.cnpjDestino = numero64(soNumeros(q.FieldByName(QStringLiteral("CGC")).AsString()),
                                 QStringLiteral("cnpjDestino"));
        p.caixas.append(c);
        // Repeats are skipped so that the quarter searches run once per table: boxes with tables
        // 501, 502, 501 and NULL give 501 and 502.
        const db::Field& tabela = q.FieldByName(QStringLiteral("ID_TABELA_PCP"));
        if (!tabela.IsNull() && !tabelas.contains(tabela.AsFloat()))
            tabelas.append(tabela.AsFloat());
    }
}

romaneio carregaDadosSafeTrace(double sequencialPedido, double sequencialRomaneio)
{
    romaneio arvore;
    const bool abate = abatePropio();
    db::Query pedidos(&Banco());
    // The join to PARAMETROS drops orders of companies that do not have INTEGRA_SAFE_TRACE = 1,
    // while (+) keeps an order whose company has no EMPRESA row, with SIF NULL. A :pedido of 0
    // switches the order filter off.
    pedidos.SQL.Add(
        QStringLiteral("SELECT P.SEQUENCIAL_PEDIDO, P.CODIGO_EMPRESA, X.DESTINATARIO_SAFE_TRACE, E.SIF"));
    pedidos.SQL.Add(QStringLiteral("  FROM KORDA_VEN.PEDIDO P, KORDA_VEN.PARAMETROS X, KORDA_FIS.EMPRESA E"));
    pedidos.SQL.Add(QStringLiteral(" WHERE X.CODIGO_EMPRESA = P.CODIGO_EMPRESA"));
    pedidos.SQL.Add(QStringLiteral("   AND E.CODIGO_EMPRESA(+) = P.CODIGO_EMPRESA"));
    pedidos.SQL.Add(QStringLiteral("   AND X.INTEGRA_SAFE_TRACE = 1"));
    pedidos.SQL.Add(QStringLiteral("   AND P.SEQUENCIAL_ROMANEIO = :romaneio"));
    pedidos.SQL.Add(QStringLiteral("   AND (P.SEQUENCIAL_PEDIDO = :pedido OR :pedido = 0)"));
    pedidos.SQL.Add(QStringLiteral("   AND ") + QString::fromUtf8(ClienteInscrito));
    pedidos.SQL.Add(QStringLiteral(" ORDER BY P.SEQUENCIAL_PEDIDO"));
    pedidos.ParamByName(QStringLiteral("romaneio")).SetAsFloat(sequencialRomaneio);
    pedidos.ParamByName(QStringLiteral("pedido")).SetAsFloat(sequencialPedido);
    pedidos.Open();
    for (pedidos.First(); !pedidos.Eof(); pedidos.Next()) {
        pedido p;
        const double seq = pedidos.Fields(0).AsFloat();
        p.numeroPedido = pedidos.Fields(0).AsString();
        p.emailRetorno = pedidos.Fields(2).AsString();
        p.sifFrigorifico = pedidos.Fields(3).AsString();
        QList<double> tabelas;
        carregaCaixas(p, seq, pedidos.Fields(1).AsFloat(), abate, tabelas);
        // Without tables there is nothing to search by: the order is still added, with its boxes
        // but with entradas and tipoProteina empty.
        if (!tabelas.isEmpty()) {
            LeitorEntradas leitor;
            const QString link = linkOrigem(tabelas);
            // One statement text serves three searches that differ in link suffix, owner column
            // and filter. The suffix is empty here, for the local tables. Each filter text must
            // hold the :tabela parameter, because le binds it.
            const QString local = QString::fromUtf8(SqlEntradas)
                                      .arg(QString(), QStringLiteral("PR.ID_ENTIDADE"),
                                           QStringLiteral("T.ID_TABELA_PCP = :tabela"));
            // The same search at the unit of origin, with a suffix such as "@FILIAL2". An empty
            // text means that no link was found and the loop below skips this search.
            const QString remoto = link.isEmpty() ? QString()
                                                  : QString::fromUtf8(SqlEntradas)
                                                        .arg(u'@' + link, QStringLiteral("PR.ID_ENTIDADE"),
                                                             QStringLiteral("T.ID_TABELA_PCP = :tabela"));
            const QString recorte = QString::fromUtf8(SqlEntradas)
                                        .arg(QString(), QStringLiteral("OC.ID_ENTIDADE_PROPRIETARIO"),
                                             QString::fromUtf8(TabelasRecorte));
            // The order of the searches shows in the result: linhas keeps the first of equal rows,
            // and tipoProteina comes from the last search that returned a row.
            for (const double tabela : tabelas) {
                leitor.le(local, tabela);
                if (!remoto.isEmpty())
                    leitor.le(remoto, tabela);
                leitor.le(recorte, tabela);
            }
            p.entradas = leitor.linhas;
            p.tipoProteina = leitor.tipoProteina;
        }
        arvore.pedidos.append(p);
    }
    return arvore;
}

} // namespace safetracedados

QString FormataPesoSafeTrace(double Peso)
{
    // Thousands are grouped however many digits the weight has.
    QLocale ingles(QLocale::English, QLocale::UnitedStates);
    // The fixed locale keeps the separators independent of the machine's settings: 1234.5 gives
    // "1,234.500".
    return ingles.toString(Peso, 'f', 3).trimmed();
}

romaneio GeraRomaneioSafeTrace(double SequencialPedido, double SequencialRomaneio)
{
    // A DbError is handled apart because its message is read with text(); other exceptions go
    // through MensagemDe.
    try {
        return safetracedados::carregaDadosSafeTrace(SequencialPedido, SequencialRomaneio);
    } catch (const db::DbError& e) {
        throw Excecao(QStringLiteral("Erro na geração dos dados de Integração Safe Trace: ") + e.text());
    } catch (const std::exception& e) {
        throw Excecao(QStringLiteral("Erro na geração dos dados de Integração Safe Trace: ") + MensagemDe(e));
    }
}
