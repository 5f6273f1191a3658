#pragma once

#include "tests/invoice_editor/EditorFixture.h"

#include "module/framework/U_PesquisaGlobal2.h"
#include "module/invoice_editor/U_Nota_Entrada_Documentos.h"
#include "module/invoice_editor/U_Nota_entrada_Detalhe_Documento_Referenciados_Novo.h"
#include "platform/rtl/Abort.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/DataChoice.h"
#include "platform/ui/DataEdit.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DataLookupCombo.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QToolButton>

using Tela = TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo;

// Invoice 2 (open, supplier 102, total 3120) relates the other demo
// invoices; outgoing invoices 7001-7004 travel on manifest 50 (7003 on 51, a
// load transfer into 50; 7004 on 52, whose master is 50 without transfer),
// carried by carrier 2, the entity of supplier 102; 7009 is cancelled;
// producer 301 owns property 77, producer 302 property 78.
class DocumentosTest : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        // The categories show the page and let documents be typed on it.
        Executa("UPDATE KORDA_MAT.CATEGORIA_NOTA_ENTRADA SET RELACIONAR_DOCUMENTOS = 1, "
                "PERMITIR_DIGITACAO_MANUAL = 1");
        Executa("INSERT INTO KORDA_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, RAZAO_SOCIAL, ID_ENTIDADE) "
                "VALUES (2, 'EMBALAGENS PANTANAL S/A', 9102)");
        Executa("INSERT INTO KORDA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, SEQUENCIAL_TRANSPORTADORA, "
                "SEQUENCIAL_ROMANEIO_MESTRE, TRANSBORDO_CARGA, PLACA_VEICULO, UF_PLACA) VALUES "
                "(50, 2, NULL, 0, 'ABC1234', 'MS'), (51, 2, 50, 1, 'ABC1234', 'MS'), "
                "(52, 2, 50, 0, 'DEF5678', 'PR')");
        Executa(
            "INSERT INTO KORDA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, SERIE, "
            "ESPECIE, CODIGO_CLIENTE, SEQUENCIAL_ROMANEIO, SITUACAO, VALOR_TOTAL) VALUES "
            "(7001, 1, 301, '1', 'NFE', 201, 50, 'A', 100), (7002, 1, 302, '1', 'NFE', 201, 50, 'A', 200), "
            "(7003, 1, 303, '1', 'NFE', 201, 51, 'A', 300), (7004, 1, 304, '1', 'NFE', 201, 52, 'A', 400), "
            "(7009, 1, 309, '1', 'NFE', 201, 50, 'C', 900), (7010, 1, 310, '1', 'NFE', 201, 60, 'A', 10), "
            "(7011, 1, 310, '1', 'NFE', 201, 61, 'A', 11)");
        Executa("INSERT INTO KORDA_VEN.TIPO_ENTIDADE (ID_TIPO_ENTIDADE, CODIGO_TIPO_ENTIDADE, DESCRICAO) "
                "VALUES (1, 5, 'PECUARISTA')");
        Executa("INSERT INTO KORDA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ, ATIVA) VALUES "
                "(9301, 301, 'JOAO BOIADEIRO', '11.222.333/0001-81', 1), "
                "(9302, 302, 'PEDRO CRIADOR', '123.456.789-09', 1)");
        Executa("INSERT INTO KORDA_VEN.RELACIONAMENTO_ENTIDADE (ID_RELACIONAMENTO_ENTIDADE, ID_ENTIDADE, "
                "ID_TIPO_ENTIDADE) VALUES (1, 9301, 1), (2, 9302, 1)");
        Executa("INSERT INTO KORDA_PEC.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, DESCRICAO, ID_ENTIDADE, "
                "CNPJ_PROPRIEDADE) VALUES (77, 'FAZENDA BOA ESPERANCA', 9301, '11222333000181'), "
                "(78, 'SITIO DO PEDRO', 9302, NULL)");
    }

    int Documentos(const char* condicao = "1 = 1")
    {
        return Valor(QStringLiteral("SELECT COUNT(*) FROM KORDA_MAT.NOTA_ENTRADA_DOCUMENTOS WHERE "
                                    "SEQUENCIAL_NOTA_ENTRADA = 2 AND %1")
                         .arg(QString::fromUtf8(condicao)))
            .toInt();
    }

    void Relaciona(int id, const char* tipo, const char* entrada, const char* saida,
                   const char* rateio = "NULL")
    {
        Executa(
            QStringLiteral("INSERT INTO KORDA_MAT.NOTA_ENTRADA_DOCUMENTOS (ID_NOTA_ENTRADA_DOCUMENTOS, "
                           "SEQUENCIAL_NOTA_ENTRADA, TIPO, NOTA_ENTRADA_RELACIONADA, NOTA_SAIDA_RELACIONADA, "
                           "VALOR_RATEIO) VALUES (%1, 2, '%2', %3, %4, %5)")
                .arg(id)
                .arg(QString::fromUtf8(tipo), QString::fromUtf8(entrada), QString::fromUtf8(saida),
                     QString::fromUtf8(rateio))
                .toUtf8()
                .constData());
    }

    // Opens invoice 2 in the editor; `acao` works on its related documents.
    void NaNota(ui::testing::DialogScript& script,
                const std::function<void(TF_Nota_Entrada_Detalhe_Novo&, TNota_Entrada_Documentos&)>& acao)
    {
        SemVerificacaoDivergencia();
        // The invoice as stored by the test's own statements.
        dados->Q_Nota_Entrada.Close();
        dados->Q_Nota_Entrada.Open();
        Altera(2, script, [&](TF_Nota_Entrada_Detalhe_Novo& f) {
            ASSERT_NE(f.DocumentosRelacionados, nullptr);
            acao(f, *f.DocumentosRelacionados);
            if (dados->Q_Nota_Entrada.State() != db::DataSetState::Browse)
                dados->Q_Nota_Entrada.Cancel();
            f.B_Sair->click();
        });
        EXPECT_EQ(script.pending(), 0u);
    }

    // The detail screen as the add action opens it: `preenche` types and
    // saves (or closes) on it.
    static void NaTela(ui::testing::DialogScript& script, const std::function<void(Tela&)>& preenche)
    {
        script.expectForm<Tela>([preenche](Tela& t) {
            // The screen focuses its first field; the test types through the
            // fields' own enter and exit steps (Digita).
            if (QWidget* focado = QApplication::focusWidget())
                focado->clearFocus();
            preenche(t);
            return ui::mrNone;
        });
    }

    // A refused save, then the screen closed without saving.
    static void Recusado(ui::testing::DialogScript& script, const QString& mensagem)
    {
        script.expect(mensagem);
        script.expect(QStringLiteral("Dados alterados. Deseja gravar o registro?")).answer(ui::mrNo);
    }

    // Leaves an edit the way the user does: its exit handler runs.
    static void Digita(ui::DataEdit* edit, const rtl::Variant& valor, QObject* sender = nullptr)
    {
        ui::ControlEvents& eventos = ui::events(edit);
        if (eventos.OnEnter)
            eventos.OnEnter(edit);
        edit->Field()->SetValue(valor);
        if (eventos.OnExit)
            eventos.OnExit(sender ? sender : edit);
    }
};
