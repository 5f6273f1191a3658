// What the closing and the reopening write besides the invoice row (return
// batches, receptions, occurrence links, title remarks), and how it is put
// back when the divergence check or the store fails afterwards.

#include "module/invoice_editor/U_Nota_Entrada_Fechamento.h"

#include "module/framework/U_RotinasGlobais_SQL.h"
#include "platform/db/Database.h"
#include "platform/db/Params.h"
#include "platform/db/Query.h"

#include <QDebug>

#include <exception>

namespace {

void Executa(db::Database& banco, const QString& sql,
             std::initializer_list<std::pair<QString, rtl::Variant>> valores)
{
    db::Params p;
    for (const auto& [nome, valor] : valores)
        p.CreateParam(nome).SetValue(valor);
    banco.Execute(sql, p);
}

// Runs an undo step; its failure is logged and never hides the error that
// made the undo necessary.
template <class F> void Desfaz(const char* passo, F&& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        qWarning("Fechamento: falha ao desfazer %s: %s", passo, e.what());
    } catch (...) {
        qWarning("Fechamento: falha ao desfazer %s", passo);
    }
}

} // namespace

void TNota_Entrada_Fechamento::AplicaVinculo(const VinculoComplemento& vinculo, double sequencial,
                                             Efeitos& efeitos)
{
    if (vinculo.origem) {
        Executa(Banco(),
                QStringLiteral("BEGIN "
                               "KORDA_MAT.PKG_NOTA_ENTRADA.VINCULAR_OCORRENCIA(:p_"
                               "sequencial_nota_complemento, "
                               ":p_sequencial_nota_vinculada); END;"),
                {{QStringLiteral("p_sequencial_nota_complemento"), rtl::Variant(sequencial)},
                 {QStringLiteral("p_sequencial_nota_vinculada"), rtl::Variant(*vinculo.origem)}});
        efeitos.vinculoOrigem = vinculo.origem;
    } else if (vinculo.desvincular) {
        Executa(Banco(),
                QStringLiteral("BEGIN "
                               "KORDA_MAT.PKG_NOTA_ENTRADA.DESVINCULAR_OCORRENCIA(:"
                               "p_sequencial_nota_entrada); END;"),
                {{QStringLiteral("p_sequencial_nota_entrada"), rtl::Variant(sequencial)}});
    }
}

void TNota_Entrada_Fechamento::FinalizaLotes(double sequencial, bool finalizar, Efeitos& efeitos)
{
    LimpaClausulaIn(80);
    db::Query lotes(&Banco());
    lotes.SQL.SetText(
        QStringLiteral("SELECT DISTINCT L.ID_LOTE_DEVOLUCAO, L.DATA_FIM_PROCESSO, "
                       "L.USUARIO_FIM_PROCESSO\n"
                       "  FROM KORDA_VEN.LOTE_DEVOLUCAO L, KORDA_VEN.BOLETIM_OCORRENCIA_DEV B,\n"
                       "       KORDA_MAT.NOTA_SAIDA S\n"
                       " WHERE B.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL\n"
                       "   AND L.ID_BOLETIM_OCORRENCIA_DEV = B.ID_BOLETIM_OCORRENCIA_DEV\n"
                       "   AND S.SEQUENCIAL_PEDIDO = B.SEQUENCIAL_PEDIDO"));
    lotes.ParamByName(QStringLiteral("SEQUENCIAL")).SetAsFloat(sequencial);
    lotes.Open();
    std::vector<Lote> anteriores;
    for (; !lotes.Eof(); lotes.Next()) {
        const rtl::Variant id = lotes.FieldByName(QStringLiteral("ID_LOTE_DEVOLUCAO")).Value();
        InsereClausulaIn(80, id);
        anteriores.push_back({id, lotes.FieldByName(QStringLiteral("DATA_FIM_PROCESSO")).Value(),
                              lotes.FieldByName(QStringLiteral("USUARIO_FIM_PROCESSO")).Value()});
    }
    lotes.Close();

    if (finalizar) {
        if (anteriores.empty())
            return;
        Banco().Execute(QStringLiteral("UPDATE KORDA_VEN.LOTE_DEVOLUCAO SET DATA_FIM_PROCESSO = SYSDATE, "
                                       "USUARIO_FIM_PROCESSO = USER\n"
                                       " WHERE ID_LOTE_DEVOLUCAO IN (SELECT NUMERO FROM KORDA.CLAUSULA_IN "
                                       "WHERE CHAVE = 80)"));
        efeitos.lotes = std::move(anteriores);
        return;
    }

    // The reopening: one block inside the replication bracket.
    const QString numero = Nota().FieldByName(QStringLiteral("NOTA_ENTRADA")).AsString();
    const QString serie = Nota().FieldByName(QStringLiteral("SERIE")).AsString();
    db::Query recepcoes(&Banco());
    recepcoes.SQL.SetText(
        QStringLiteral("SELECT ID_RECEPCAO_PRODUTO, DATA_FIM_PROCESSO, USUARIO_FIM_PROCESSO\n"
                       "  FROM KORDA_VEN.RECEPCAO_PRODUTO\n"
                       " WHERE NUMERO_NOTA_ENTRADA = :NOTA_ENTRADA AND SERIE = :SERIE"));
    recepcoes.ParamByName(QStringLiteral("NOTA_ENTRADA")).SetAsString(numero);
    recepcoes.ParamByName(QStringLiteral("SERIE")).SetAsString(serie);
    recepcoes.Open();
    std::vector<Lote> recepcoesAnteriores;
    for (; !recepcoes.Eof(); recepcoes.Next())
        recepcoesAnteriores.push_back(
            {recepcoes.FieldByName(QStringLiteral("ID_RECEPCAO_PRODUTO")).Value(),
             recepcoes.FieldByName(QStringLiteral("DATA_FIM_PROCESSO")).Value(),
             recepcoes.FieldByName(QStringLiteral("USUARIO_FIM_PROCESSO")).Value()});
    recepcoes.Close();

    QString bloco = QStringLiteral("BEGIN\n"
                                   "  KORDA.PKG_RPL.ENABLE_REPLICATION_MODE;\n"
                                   "  KORDA_FIN.PKG_TITULO_PAGAR.APAGAR_ITENS_OBS_TITULO(:SEQUENCIAL);\n");
    if (!anteriores.empty())
        bloco += QStringLiteral("  UPDATE KORDA_VEN.LOTE_DEVOLUCAO SET "
                                "DATA_FIM_PROCESSO = NULL, USUARIO_FIM_PROCESSO = NULL\n"
                                "   WHERE ID_LOTE_DEVOLUCAO IN (SELECT NUMERO FROM "
                                "KORDA.CLAUSULA_IN WHERE CHAVE = 80);\n");
    bloco += QStringLiteral("  UPDATE KORDA_VEN.RECEPCAO_PRODUTO SET DATA_FIM_PROCESSO = NULL, "
                            "USUARIO_FIM_PROCESSO = NULL\n"
                            "   WHERE NUMERO_NOTA_ENTRADA = :NOTA_ENTRADA AND SERIE = :SERIE;\n"
                            "  KORDA.PKG_RPL.DISABLE_REPLICATION_MODE;\n"
                            "END;");
    Executa(Banco(), bloco,
            {{QStringLiteral("SEQUENCIAL"), rtl::Variant(sequencial)},
             {QStringLiteral("NOTA_ENTRADA"), rtl::Variant(numero)},
             {QStringLiteral("SERIE"), rtl::Variant(serie)}});
    efeitos.obsApagadas = true;
    efeitos.lotes = std::move(anteriores);
    efeitos.recepcoes = std::move(recepcoesAnteriores);
}

void TNota_Entrada_Fechamento::DesfazEfeitos(const Efeitos& efeitos, double sequencial)
{
    for (const Lote& lote : efeitos.lotes)
        Desfaz("o lote de devolução", [&] {
            Executa(Banco(),
                    QStringLiteral("UPDATE KORDA_VEN.LOTE_DEVOLUCAO SET DATA_FIM_PROCESSO = "
                                   ":DATA, USUARIO_FIM_PROCESSO = :USUARIO\n"
                                   " WHERE ID_LOTE_DEVOLUCAO = :ID"),
                    {{QStringLiteral("DATA"), lote.data},
                     {QStringLiteral("USUARIO"), lote.usuario},
                     {QStringLiteral("ID"), lote.id}});
        });
    for (const Lote& recepcao : efeitos.recepcoes)
        Desfaz("a recepção", [&] {
            Executa(Banco(),
                    QStringLiteral("UPDATE KORDA_VEN.RECEPCAO_PRODUTO SET DATA_FIM_PROCESSO = "
                                   ":DATA, USUARIO_FIM_PROCESSO = :USUARIO\n"
                                   " WHERE ID_RECEPCAO_PRODUTO = :ID"),
                    {{QStringLiteral("DATA"), recepcao.data},
                     {QStringLiteral("USUARIO"), recepcao.usuario},
                     {QStringLiteral("ID"), recepcao.id}});
        });
    if (efeitos.vinculoOrigem)
        Desfaz("o vínculo da ocorrência", [&] {
            Executa(Banco(),
                    QStringLiteral("BEGIN "
                                   "KORDA_MAT.PKG_NOTA_ENTRADA.DESVINCULAR_"
                                   "OCORRENCIA(:p_sequencial_nota_entrada); END;"),
                    {{QStringLiteral("p_sequencial_nota_entrada"), rtl::Variant(sequencial)}});
        });
    if (efeitos.obsApagadas)
        Desfaz("as observações dos títulos", [&] {
            Executa(Banco(),
                    QStringLiteral("BEGIN "
                                   "KORDA_FIN.PKG_TITULO_PAGAR.CONCATENA_ITENS_OBS_"
                                   "TITULO(:SEQUENCIAL); END;"),
                    {{QStringLiteral("SEQUENCIAL"), rtl::Variant(sequencial)}});
        });
}
