#pragma once

#include "module/edoc_manager/core/U_eDoc_Nucleo.h"
#include "module/framework/Excecao.h"
#include "tests/main/FixtureSql.h"

#include <QColor>
#include <QString>
#include <QStringList>

// What the TX2 tests of both managers set up and read.
namespace teste {

// The texts of the manager's log lines, in order.
inline QStringList textosLog(const EdocManagerCore& nucleo)
{
    QStringList r;
    for (const TLinhaLogEdoc& l : nucleo.log())
        r << l.texto;
    return r;
}

// The sale's fields an NF-e text needs and one item (id * 10) of 10 kg.
inline void vendaComUmItem(db::Database& banco, int id)
{
    executa(banco, QStringLiteral("UPDATE KORDA_NFE.NOTA_FISCAL SET NATUREZA_OPERACAO = 'VENDA', "
                                  "FINALIDADE_EMISSAO = 1, FORMA_PGTO_SEFAZ = '01' WHERE ID_NOTA_FISCAL = %1")
                       .arg(id));
    executa(banco, QStringLiteral(
                       "INSERT INTO KORDA_NFE.ITEM_NOTA (ID_ITEM_NOTA, ID_NOTA_FISCAL, NUMERO_ITEM, "
                       "CODIGO_PRODUTO, DESCRICAO, CFOP, UNIDADE_MEDIDA, QUANTIDADE, VALOR_UNITARIO, "
                       "TOTAL_ITEM, ORIGEM, CST_ICMS) VALUES (%1, %2, 1, 'P1', 'CORTE 1', 5101, 'KG', 10, "
                       "12.5, 125, 0, '000')")
                       .arg(id * 10)
                       .arg(id));
}

// A technical note in force from today + dias, for every company, model and
// environment.
inline void vigenciaNotaTecnica(db::Database& banco, const QString& nota, const QString& versao, int dias)
{
    static int id = 9100;
    executa(banco, QStringLiteral("INSERT INTO KORDA_PDV.NOTA_TECNICA_VIGENCIA (ID_NOTA_TECNICA_VIGENCIA, "
                                  "CODIGO_TECNICO, VERSAO, DATA_VIGENCIA) VALUES (%1, '%2', %3, "
                                  "TRUNC(SYSDATE) + (%4))")
                       .arg(++id)
                       .arg(nota, versao)
                       .arg(dias));
}

// After a payment code 16 to 19 before its note is in force: the NF-e typed
// again, no text stored, the notice last in the log, in red.
inline void verificaCodigoPagamentoAntesDaVigencia(db::Database& banco, const EdocManagerCore& nucleo,
                                                   int idNota, const QString& ambiente)
{
    const QString nota =
        QStringLiteral(" FROM KORDA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = ") + QString::number(idNota);
    EXPECT_EQ(valor(banco, QStringLiteral("SELECT SITUACAO") + nota), u"D");
    EXPECT_EQ(valor(banco, QStringLiteral("SELECT ARQUIVO_TX2") + nota), QString());
    ASSERT_FALSE(nucleo.log().empty());
    const TLinhaLogEdoc& linha = nucleo.log().back();
    EXPECT_TRUE(linha.texto.startsWith(QStringLiteral(
        "Atenção! Os Códigos de Meio de Pagamento (16, 17, 18 e 19) só estarão válidos a partir do dia ")));
    EXPECT_TRUE(linha.texto.endsWith(QStringLiteral(" para o ambiente de ") + ambiente + u'.'));
    EXPECT_EQ(linha.cor, QColor(Qt::red));
}

// The message of the check that stops the call; a failure of the test when
// the call goes through.
template <class Chamada> QString mensagemDaRecusa(Chamada&& chamada)
{
    try {
        chamada();
    } catch (const Excecao& e) {
        return e.mensagem();
    }
    ADD_FAILURE() << "nothing refused";
    return {};
}

} // namespace teste
