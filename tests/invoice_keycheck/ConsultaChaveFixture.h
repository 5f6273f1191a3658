#pragma once

#include "tests/invoice_categoria/EditorCategoria.h"

#include "fakes/docmanager/FakeDocManagerDfe.h"
#include "fakes/xmlstorage/FakeXmlStorage.h"
#include "module/framework/U_Erro.h"
#include "module/invoice_editor/U_Nota_Entrada_ConsultaChave.h"
#include "module/invoice_editor/WS_MDE.h"
#include "platform/rtl/DateTime.h"

using namespace Qt::StringLiterals;

// The editor on the demo database with company 1 asking for the key check,
// its storage-service and document-manager settings pointing at loopback
// fakes, and a new NF-e typed by hand on the screen.
class ConsultaChaveTest : public EditorCategoriaTest {
protected:
    static inline const QString chave = u"50241204252011000110550010000015201000010640"_s;
    static inline const QString cnpj = u"11222333000181"_s;
    static inline const QString cookie =
        u"ManagerAPIWeb=cnpj=11222333000181&grupo=7&usuario=admin&senha=s3nh@;"_s;

    void SetUp() override
    {
        EditorCategoriaTest::SetUp();
        ASSERT_TRUE(armazem.start());
        ASSERT_TRUE(gerenciador.start());
        DataModule_Library->SetEmpresa(1);
        DefineEnderecoServicoIQPV(armazem.baseUrl());
        exec("UPDATE KORDA_MAT.NOTA_ENTRADA_PARAMETROS SET CONSULTA_CHAVE_ACESSO_SEFAZ = 1 "
             "WHERE CODIGO_EMPRESA = 1");
        // The fixture's login of company 1 replaces the demo's.
        exec("DELETE FROM KORDA_NFE.PARAMETROS WHERE CODIGO_EMPRESA = 1");
        run([&] {
            db::Query q(banco.get());
            q.SQL.SetText(
                u"INSERT INTO KORDA_NFE.PARAMETROS (CODIGO_EMPRESA, XML_HOST, XML_PORTA, XML_GRUPO, "
                u"XML_USUARIO, XML_SENHA, EDOC_DELIMITADOR) "
                u"VALUES (1, :H, :P, '7', 'admin', 's3nh@', '|')"_s);
            q.ParamByName(u"H"_s).SetAsString(fakes::FakeHttpServer::host());
            q.ParamByName(u"P"_s).SetAsString(gerenciador.portText());
            q.ExecSQL();
        });
        consulta = editor->findChild<TNota_Entrada_ConsultaChave*>();
        ASSERT_NE(consulta, nullptr);
    }

    void TearDown() override
    {
        DefineEnderecoServicoIQPV(QString());
        EditorCategoriaTest::TearDown();
    }

    // A new invoice of category 1 (model 55) with its dates, the key panel shown.
    void NovaNFe(double entrada, double emissao)
    {
        // As the editor's show leaves the check for each invoice.
        editor->FErroChaveAcessoSefaz = u"N"_s;
        editor->v_ChaveAcessoNfe.clear();
        editor->SincronizaTecnoSpeed = 0;
        NovaNota(1);
        run([&] { Cat().DBEdit28Exit(); });
        ASSERT_TRUE(ui::isShown(Cat().PnConsultaChaveAcesso));
        F("DATA_ENTRADA").SetAsDateTime(entrada);
        if (emissao > 0)
            F("DATA_EMISSAO").SetAsDateTime(emissao);
    }

    // The user leaves the key field after typing the key.
    void DigitaChave(const QString& texto)
    {
        F("CHAVE_ACESSO_NFE").SetAsString(texto);
        Cat().DBEdit_ChaveAcessoNFeExit();
    }

    QString Status() const { return editor->Categoria->LblResultadoSefaz->text(); }
    bool StatusVisivel() const { return ui::isShown(editor->Categoria->LblResultadoSefaz); }
    ui::TColor CorStatus() const { return ui::fontColor(editor->Categoria->LblResultadoSefaz); }
    bool IconeOk() const { return ui::isShown(editor->Categoria->imgChaveValida); }
    bool IconeErro() const { return ui::isShown(editor->Categoria->imgChaveInvalida); }
    qsizetype Sincronismos() const { return gerenciador.requests("POST", fakes::nfeEnvia).size(); }

    // The header's store of the invoice is refused with the workspace's message.
    void GravacaoRecusada(const QString& situacao)
    {
        ui::testing::DialogScript script;
        script
            .expect(u"Não é permitido gravar essa Nota com a Chave de acesso "_s + chave +
                    u" pois ela se encontra com a situação "_s + situacao +
                    u", na SEFAZ! Por favor,verifique! "_s)
            .ofType(ui::mtError);
        EXPECT_THROW(Nota().Post(), rtl::AbortException);
        EXPECT_EQ(Nota().State(), db::DataSetState::Insert);
    }

    // The error dialog of a handler's failure, with its text.
    static void EsperaErro(ui::testing::DialogScript& script, const QString& texto)
    {
        script.expectForm<TF_Erro>([texto](TF_Erro& f) {
            EXPECT_EQ(f.sMensagemTecnica, texto);
            return ui::mrOk;
        });
    }

    static QString NaoLocalizadaTexto()
    {
        return u"Nota não localizada na SEFAZ! Pode ser que existam Documentos que não foram sincronizados!\r"
               u"Por favor, informe a Data de Entrada e Emissão da nota, verifique clicando no botão\r"
               u"\"Sincronizar com SEFAZ\" e repita a operação! "_s;
    }

    fakes::FakeXmlStorage armazem;
    fakes::FakeDocManager gerenciador;
    TNota_Entrada_ConsultaChave* consulta = nullptr;
};
