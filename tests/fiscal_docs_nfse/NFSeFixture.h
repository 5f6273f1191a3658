#pragma once

#include "fakes/docmanager/FakeDocManagerNfse.h"
#include "tests/fiscal_docs_mgr/GerenciadorFixture.h"

#include "module/edoc_manager/nfse/U_eDoc_EnvioNFSe.h"
#include "module/fiscal_docs/U_eDocSetaChaveNFSe.h"
#include "module/framework/U_RotinasGlobais_SQL.h"

#include <functional>

// Company 1's own NFS-e: an outgoing service invoice with one service item
// (withholding rates, ISS 5 %), the taker entity 50 with an invoice address,
// and the manager opened on it through its entry.
class NFSeTest : public GerenciadorTest {
protected:
    void SetUp() override
    {
        GerenciadorTest::SetUp();
        exec(
            QStringLiteral("INSERT INTO KORDA_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, "
                           "EMAIL) VALUES (1, 50, 'FA', 'tomador@cliente.com.br')"));
        exec(QStringLiteral(
            "UPDATE KORDA_VEN.ENTIDADE SET INSCRICAO_MUNICIPAL = '7788' WHERE ID_ENTIDADE = 50"));
        exec(QStringLiteral("UPDATE KORDA_FIS.EMPRESA SET INSCRICAO_MUNICIPAL = '123456', CEP = '38400-100', "
                            "EMAIL_FINANCEIRO = 'fin@matriz.com.br' WHERE CODIGO_EMPRESA = 1"));
        exec(QStringLiteral("INSERT INTO KORDA_FIN.CIDADE (ID_CIDADE, DESCRICAO, UF, CODIGO_MUNICIPIO_IBGE) "
                            "VALUES (1, 'UBERLANDIA', 'MG', 3170206)"));
        exec(QStringLiteral("INSERT INTO KORDA_FIN.CEP (CEP, CODIGO_CIDADE) VALUES ('38400100', 1)"));
    }

    // An NFS-e of company 1 with its outgoing invoice 700 + id and one service item.
    void NFSe(int id, const QString& situacao, int numero)
    {
        exec(
            QStringLiteral(
                "INSERT INTO KORDA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, SITUACAO, FORMA_EMISSAO, "
                "ID_ENTIDADE_DEST, ESPECIE, SERIE, NUMERO_DOCUMENTO, TIPO_DOCUMENTO, VALOR_TOTAL, "
                "DATA_EMISSAO, DATA_SAIDA_ENTRADA) VALUES (%1, 1, '%2', 1, 50, 'NFSE', '1', %3, 1, 100, "
                "TO_DATE('10/12/2026', 'DD/MM/YYYY'), TO_DATE('10/12/2026', 'DD/MM/YYYY'))")
                .arg(id)
                .arg(situacao)
                .arg(numero));
        exec(QStringLiteral("INSERT INTO KORDA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, "
                            "NOTA_SAIDA, ID_NOTA_FISCAL, CODIGO_ATIVIDADE_SERVICO, OBSERVACOES_CORPO) "
                            "VALUES (%1, 1, %2, %3, '1401', 'SERVICO PRESTADO')")
                 .arg(700 + id)
                 .arg(numero)
                 .arg(id));
        exec(QStringLiteral("INSERT INTO KORDA_NFE.ITEM_NOTA (ID_ITEM_NOTA, ID_NOTA_FISCAL, NUMERO_ITEM, "
                            "DESCRICAO, QUANTIDADE, VALOR_UNITARIO, TOTAL_ITEM) "
                            "VALUES (%1, %1, 1, 'MANUTENCAO', 2, 50, 100)")
                 .arg(id));
        exec(
            QStringLiteral("INSERT INTO KORDA_MAT.ITEM_NOTA_SERVICO (SEQUENCIAL_ITEM_NOTA_SERVICO, "
                           "SEQUENCIAL_NOTA_SAIDA, ID_ITEM_NOTA, DESCRICAO, QUANTIDADE, VALOR_UNITARIO, "
                           "CODIGO_NATUREZA_OPERACAO, CSLL, IRRF, INSS, ALIQUOTA_ISSQN_NFE, VALOR_ISSQN_NFE, "
                           "BASE_CALCULO_PIS, ALIQUOTA_PERCENTUAL_PIS, BASE_CALCULO_COFINS, "
                           "ALIQUOTA_PERCENTUAL_COFINS) VALUES (%1, %2, %1, 'MANUTENCAO', 2, 50, 5933, 1, "
                           "1.5, 11, 5, 5, 100, 0.65, 100, 3)")
                .arg(id)
                .arg(700 + id));
    }
    // A receivable title of the NFS-e's outgoing invoice.
    void Titulo(int sequencial, int id, const QString& numero, const QString& vencimento, double valor)
    {
        exec(QStringLiteral("INSERT INTO KORDA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, NUMERO_TITULO, "
                            "DATA_VENCIMENTO, VALOR, CODIGO_EMPRESA) VALUES (%1, '%2', TO_DATE('%3', "
                            "'DD/MM/YYYY'), %4, 1)")
                 .arg(sequencial)
                 .arg(numero)
                 .arg(vencimento)
                 .arg(valor));
        exec(QStringLiteral("INSERT INTO KORDA_FIN.RELACIONAMENTO_TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, "
                            "SEQUENCIAL_NOTA_SAIDA) VALUES (%1, %2)")
                 .arg(sequencial)
                 .arg(700 + id));
    }
    void Cidade(const QString& cidade)
    {
        exec(QStringLiteral("UPDATE KORDA_FIS.EMPRESA SET CIDADE = '%1' WHERE CODIGO_EMPRESA = 1")
                 .arg(cidade));
    }
    QString Situacao(int id)
    {
        return Valor(
            QStringLiteral("SELECT SITUACAO FROM KORDA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = %1").arg(id));
    }

    // Opens the manager on the NFS-e of key list 30 and runs `acao` with the window shown.
    void NaTela(std::initializer_list<int> ids, const std::function<void(TF_eDoc&)>& acao)
    {
        LimpaClausulaIn(30);
        for (int id : ids)
            InsereClausulaIn(30, rtl::Variant(id));
        tela = std::make_unique<TF_eDoc>(banco.get());
        script.expectForm<TF_eDoc>([&](TF_eDoc& t) {
            acao(t);
            return ui::mrOk;
        });
        for (; chaves > 0; --chaves)
            script.expectForm<TF_eDocSetaChaveNFSe>([](TF_eDocSetaChaveNFSe&) { return ui::mrCancel; });
        for (const auto& passo : roteiro)
            passo();
        roteiro.clear();
        // These invoices have no receivable title: after a send no boleto
        // step opens (a message of it would be an unscripted dialog).
        tela->gerenciarNFSe(30);
        EXPECT_EQ(script.pending(), 0u);
    }
    // An RPS the service already has.
    fakes::NfseDocument& NoServico(const QString& id, const QString& numero, const QString& handle,
                                   const QString& protocolo = QString())
    {
        fakes::NfseDocument d;
        d.integrationId = id;
        d.number = numero;
        d.series = QStringLiteral("1");
        d.handle = handle;
        d.protocol = protocolo;
        nfse.add(d);
        return const_cast<fakes::NfseDocument&>(*nfse.find(id));
    }
    // The window of the last NaTela.
    TF_eDoc* F() { return tela.get(); }
    void TearDown() override
    {
        tela.reset();
        GerenciadorTest::TearDown();
    }
    // The RPS text of an NFS-e as the window builds it.
    QStringList TX2(TF_eDoc& f, int id)
    {
        TEnvioNFSe envio(f.nucleo(), f.contextoEnvioNFSe());
        TNFe nfe;
        nfe.id_nota = id;
        envio.gerarNFSe(nfe);
        return nfe.NFe;
    }
    // The key dialog the next NaTela's send shows, left without a key.
    void FechaChave() { ++chaves; }
    int chaves = 0;
    // Dialogs the window shows, scripted after it opens.
    std::vector<std::function<void()>> roteiro;

    ui::testing::DialogScript script;
    std::unique_ptr<TF_eDoc> tela;
    fakes::NfseStore nfse{servico};
};
