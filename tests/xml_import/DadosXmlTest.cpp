#include "BancoDePara.h"

#include "fakes/docmanager/FakeDocManager.h"
#include "module/framework/Excecao.h"
#include "module/xml_import/U_Dados_XML_Novo.h"
#include "module/xml_import/U_Nota_Entrada_DE_PARA_Produtos.h"
#include "module/xml_import/U_Nota_Entrada_DE_PARA_Produtos_V2_Novo.h"
#include "module/xml_import/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"
#include "platform/rtl/Abort.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataChoice.h"
#include "platform/xml/Document.h"
#include "platform/xml/Error.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

const QString kChave = u"35251122222222000122550010000123451000012345"_s;

// Company 1 with its document-manager login at a loopback fake (group 7,
// user admin, delimiter ";"), test environment 2 unless a test says so.
class DadosXmlTest : public BancoDeParaTest {
protected:
    void SetUp() override
    {
        QStandardPaths::setTestModeEnabled(true);
        BancoDeParaTest::SetUp();
        ASSERT_TRUE(gerenciador.start());
        // The fixture's login of company 1 replaces the demo's.
        Executa("DELETE FROM KORDA_NFE.PARAMETROS WHERE CODIGO_EMPRESA = 1");
        Executa(
            "INSERT INTO KORDA_NFE.PARAMETROS (CODIGO_EMPRESA, XML_HOST, XML_PORTA, XML_GRUPO, XML_USUARIO, "
            "XML_SENHA, EDOC_DELIMITADOR, IDENTIFICACAO_AMBIENTE_NFE) VALUES (1, :H, :P, '7', 'admin', "
            "'s3nh@', ';', 2)",
            {rtl::Variant(fakes::FakeHttpServer::host()), rtl::Variant(gerenciador.portText())});
        dialogo = std::make_unique<TF_Dados_XML_Novo>();
    }

    void TearDown() override
    {
        dialogo.reset();
        QSettings(u"Kolvarin"_s, u"preferencias"_s).clear();
        BancoDeParaTest::TearDown();
    }

    // Opens the dialog for company 1; `acao` works on it while it is shown.
    void Abre(ui::testing::DialogScript& script, std::function<void(TF_Dados_XML_Novo&)> acao)
    {
        script.expectForm<TF_Dados_XML_Novo>([acao](TF_Dados_XML_Novo& f) {
            acao(f);
            return ui::mrCancel;
        });
        dialogo->ImportaXML(nullptr, rtl::Variant(1));
    }

    // Types the key and presses "&Importa"; a refusal's silent abort ends it.
    static void Importa(TF_Dados_XML_Novo& f, const QString& chave)
    {
        f.edt_ChaveAcesso->setText(chave);
        try {
            f.B_ImportaClick(f.B_Importa);
        } catch (const rtl::AbortException&) {
        }
    }

    fakes::FakeDocManager gerenciador;
    std::unique_ptr<TF_Dados_XML_Novo> dialogo;
};

TEST_F(DadosXmlTest, EachMissingParameterStopsTheOpeningInItsOrder)
{
    const struct {
        const char* coluna;
        const char16_t* mensagem;
    } casos[] = {{"XML_HOST", u"Atenção! Host não configurado!"},
                 {"XML_PORTA", u"Atenção! Porta não configurada!"},
                 {"XML_GRUPO", u"Atenção! Grupo não configurado!"},
                 {"XML_USUARIO", u"Atenção! Usuario não configurado!"},
                 {"XML_SENHA", u"Atenção! Senha não configurada!"},
                 {"EDOC_DELIMITADOR", u"Atenção! Delimitador não configurado!"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.coluna);
        Executa("UPDATE KORDA_NFE.PARAMETROS SET XML_HOST = 'h', XML_PORTA = '1', XML_GRUPO = '7', "
                "XML_USUARIO = 'u', XML_SENHA = 's', EDOC_DELIMITADOR = ';'");
        Executa((u"UPDATE KORDA_NFE.PARAMETROS SET "_s + QString::fromUtf8(c.coluna) + u" = NULL"_s)
                    .toUtf8()
                    .constData());
        try {
            dialogo->ImportaXML(nullptr, rtl::Variant(1));
            ADD_FAILURE() << "the dialog opened";
        } catch (const Excecao& e) {
            EXPECT_EQ(e.mensagem(), QString::fromUtf16(c.mensagem));
        }
    }
}

TEST_F(DadosXmlTest, VersionOfTheReplyIsTheLastLayoutNamed)
{
    const struct {
        QString texto, especie, versao;
    } casos[] = {
        {u"<a versao=\"3.10\"/><b versao=\"4.00\"/>"_s, u"NFE"_s, u"4.00"_s},
        {u"<b versao=\"4.00\"/><a versao=\"3.10\"/>"_s, u"NFE"_s, u"4.00"_s},
        {u"<a versao=\"2.00\"/>"_s, u"NFE"_s, u"2.00"_s},
        {u"<a versao=\"2.0\"/>"_s, u"NFE"_s, u"2.0"_s},
        {u"<a versao=\"1.10\"/>"_s, u"NFE"_s, QString()},
        {documentos::CTe(), u"CTE"_s, u"4.00"_s},
        {u"<cteProc versao=\"2.00\"><CTe/></cteProc>"_s, u"CTE"_s, u"2.00"_s},
    };
    for (const auto& c : casos)
        EXPECT_EQ(TF_Dados_XML_Novo::retornaVersao(c.texto, c.especie), c.versao) << c.texto.toStdString();
}

TEST_F(DadosXmlTest, AnNFeFetchedByItsKeyOpensTheMappingFormWithItsSupplier)
{
    // An element of the 3.10 layout left in the document does not decide.
    gerenciador.serveNfeXml(
        kChave, documentos::NFe({documentos::Item{}}).replace(u"<ide>"_s, u"<ide versao=\"3.10\">"_s));
    ui::testing::DialogScript script;
    double fornecedor = 0;
    QString cnpjDestinatario;
    Abre(script, [&](TF_Dados_XML_Novo& f) {
        EXPECT_EQ(f.windowTitle(), u"Dados XML"_s);
        EXPECT_FALSE(f.vAtivaModoDesenvolvedor); // the show leaves developer mode off
        EXPECT_EQ(f.RGPTIPO->ItemIndex(), 0);
        EXPECT_EQ(f.lblComando->text(), u"Chave de Acesso"_s);
        EXPECT_FALSE(ui::isShown(f.b_arquivo));
        script.expectForm<TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo>(
            [&](TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo& m) {
                fornecedor = m.Motor.codigo_fornecedor;
                cnpjDestinatario = f.CNPJDestinatario;
                EXPECT_EQ(m.Motor.nChaveAcesso, kChave);
                EXPECT_EQ(m.Motor.nEspecie, u"NFE"_s);
                EXPECT_EQ(m.L_Documento->text(), u"12345"_s);
                return ui::mrCancel;
            });
        Importa(f, kChave);
    });
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(fornecedor, 500);
    EXPECT_EQ(cnpjDestinatario, documentos::kEmpresa);
    const QList<fakes::HttpRequest> pedidos = gerenciador.requests("GET", fakes::FakeDocManager::nfeXml);
    ASSERT_EQ(pedidos.size(), 1);
    const fakes::HttpRequest& r = pedidos.at(0);
    EXPECT_EQ(r.target, ("/ManagerAPIWeb/nfe/xml?ChaveNota=" + kChave.toUtf8() +
                         "&encode=true&grupo=7&cnpj=" + documentos::kEmpresa.toUtf8()));
    EXPECT_EQ(r.header("encode"), "true");
    EXPECT_EQ(r.header("cnpj"), documentos::kEmpresa.toUtf8());
    EXPECT_EQ(r.header("grupo"), "7");
    EXPECT_EQ(r.header("Authorization"), "Basic " + QByteArray("admin:s3nh@").toBase64());
}

TEST_F(DadosXmlTest, TheServiceNotFoundExceptionInAnyCaseWarnsAndOpensNothing)
{
    const QStringList linhas{u"Nota Fiscal não encontrada! "_s,
                             u"Por favor, verifique estes passos:"_s,
                             QString(),
                             u"1) Integridade do XML ( Pode estar corrompido)."_s,
                             u"2) Está salvo em formato ANSI."_s,
                             u"Caso afirmativo siga os seguintes passos:"_s,
                             u"1) Descarte o XML enviado pelo fornecedor."_s,
                             u"2) Efetue o download do XML no site da receita federal utilizando a chave de "
                             u"acesso da nota e o Certificado Digital."_s,
                             u"3) Salve em formato ANSI."_s,
                             u"4) Importe novamente na pasta do edoc."_s,
                             u"5) Tente novamente."_s};
    const QString texto = linhas.join(u'\n');
    for (const QString& resposta : {u"EXCEPTION;EspdManNFeHandleNotFoundException;nao achou"_s,
                                    u"exception;espdmannfehandlenotfoundexception;x"_s}) {
        SCOPED_TRACE(resposta.toStdString());
        gerenciador.serveNfeXml(kChave, resposta);
        ui::testing::DialogScript script;
        QString erro;
        Abre(script, [&](TF_Dados_XML_Novo& f) {
            script.expect(texto).ofType(ui::mtWarning);
            script.expect(texto).withTitle(u"Erro ao importar XML"_s);
            f.edt_ChaveAcesso->setText(kChave);
            try {
                f.B_ImportaClick(f.B_Importa);
            } catch (const Excecao& e) {
                erro = e.mensagem();
            }
        });
        EXPECT_EQ(erro, texto);
        EXPECT_EQ(script.forms(), QStringList{u"F_Dados_XML_Novo"_s});
        EXPECT_EQ(script.pending(), 0u);
    }
}

TEST_F(DadosXmlTest, AnotherErrorReplyRaisesTheTextAfterItsFirstTwoDelimiters)
{
    gerenciador.serveNfeXml(kChave, u"EXCEPTION;EspdManLoginException;Usuário sem acesso"_s);
    ui::testing::DialogScript script;
    QString erro;
    Abre(script, [&](TF_Dados_XML_Novo& f) {
        script.expect(u"Usuário sem acesso"_s).withTitle(u"Erro ao importar XML"_s);
        f.edt_ChaveAcesso->setText(kChave);
        try {
            f.B_ImportaClick(f.B_Importa);
        } catch (const Excecao& e) {
            erro = e.mensagem();
        }
    });
    EXPECT_EQ(erro, u"Usuário sem acesso"_s);
}

TEST_F(DadosXmlTest, AKeyAlreadyEnteredStopsWithItsDocumentAndDate)
{
    Executa("INSERT INTO KORDA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, NOTA_ENTRADA, "
            "DATA_ENTRADA, CHAVE_ACESSO_NFE) VALUES (77, 1, 12345, TO_DATE('05/02/2024', 'DD/MM/YYYY'), :K)",
            {rtl::Variant(kChave)});
    gerenciador.serveNfeXml(kChave, documentos::NFe({documentos::Item{}}));
    ui::testing::DialogScript script;
    QString erro;
    Abre(script, [&](TF_Dados_XML_Novo& f) {
        f.edt_ChaveAcesso->setText(kChave);
        try {
            f.B_ImportaClick(f.B_Importa);
        } catch (const Excecao& e) {
            erro = e.mensagem();
        }
    });
    EXPECT_EQ(erro, u"Uma nota de entrada com esta chave de acesso já existe cadastrada no sistema\n\n"
                    u"Documento: 12345\nData de Entrada: 05/02/2024"_s);
    EXPECT_EQ(script.forms(), QStringList{u"F_Dados_XML_Novo"_s});
}

TEST_F(DadosXmlTest, InProductionTheRecipientMustBeTheCompany)
{
    Executa("UPDATE KORDA_NFE.PARAMETROS SET IDENTIFICACAO_AMBIENTE_NFE = 1");
    Executa("UPDATE KORDA_FIS.EMPRESA SET CGC = '11.111.111/0001-11'");
    gerenciador.serveNfeXml(kChave,
                            documentos::NFe({documentos::Item{}}, {}, u"100.00"_s, u"99999999000199"_s));
    ui::testing::DialogScript script;
    Abre(script, [&](TF_Dados_XML_Novo& f) {
        script.expect(u"CNPJ do Destinatário da Nota não confere com a Empresa selecionada."_s)
            .withTitle(u"Erro"_s);
        Importa(f, kChave);
        EXPECT_EQ(f.CNPJDestinatario, u"99999999000199"_s);
    });
    EXPECT_EQ(script.forms(), QStringList{u"F_Dados_XML_Novo"_s});
    EXPECT_EQ(script.pending(), 0u);

    // The company's own number, however it is written, passes.
    gerenciador.serveNfeXml(kChave, documentos::NFe({documentos::Item{}}));
    ui::testing::DialogScript outro;
    Abre(outro, [&](TF_Dados_XML_Novo& f) {
        outro.expectForm<TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo>(
            [](TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo&) { return ui::mrCancel; });
        Importa(f, kChave);
    });
    EXPECT_EQ(outro.pending(), 0u);
}

TEST_F(DadosXmlTest, AnUnknownSupplierAndEarlierLayoutsAreRefused)
{
    const struct {
        QString texto, mensagem, titulo;
    } casos[] = {
        {documentos::NFe({documentos::Item{}}).replace(documentos::kEmitente, u"33333333000133"_s),
         u"Fornecedor não cadastrado"_s, u"Importação XML"_s},
        {u"<nfeProc versao=\"1.10\"/>"_s,
         u"Versão de XML não suportada! Apenas permitida versão 2.00, 3.10 e 4.00 do layout da NFe!"_s,
         QString()},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.mensagem.toStdString());
        gerenciador.serveNfeXml(kChave, c.texto);
        ui::testing::DialogScript script;
        Abre(script, [&](TF_Dados_XML_Novo& f) {
            auto& passo = script.expect(c.mensagem);
            if (!c.titulo.isEmpty())
                passo.withTitle(c.titulo);
            Importa(f, kChave);
        });
        EXPECT_EQ(script.forms(), QStringList{u"F_Dados_XML_Novo"_s});
        EXPECT_EQ(script.pending(), 0u);
    }
}

TEST_F(DadosXmlTest, EmptyFieldsAreRefusedByKindAndSource)
{
    ui::testing::DialogScript script;
    Abre(script, [&](TF_Dados_XML_Novo& f) {
        script.expect(u"É necessário informar uma chave de acesso! Por favor Verifique!"_s)
            .ofType(ui::mtWarning);
        Importa(f, u"  "_s);
        f.RGPTIPO->setItemIndex(1);
        f.RGPTIPOClick();
        EXPECT_EQ(f.lblComando->text(), u"Arquivo XML"_s);
        EXPECT_TRUE(ui::isShown(f.b_arquivo));
        EXPECT_TRUE(f.RGTipoImportacao->isEnabled());
        script.expect(u"É necessário informar um arquivo XML CTe válido! Por favor Verifique!"_s);
        Importa(f, QString());
        script.expect(u"Arquivo Inexistente !"_s).ofType(ui::mtError);
        Importa(f, u"/nao/existe/cte"_s);
        EXPECT_EQ(f.edt_ChaveAcesso->text(), u"/nao/existe/cte.xml"_s);
        f.RGTipoImportacao->setItemIndex(1);
        f.RGTipoImportacaoClick();
        EXPECT_EQ(f.lblComando->text(), u"Caminho"_s);
        EXPECT_TRUE(ui::isShown(f.edtCaminhoBackup));
        script.expect(u"É necessário informar o caminho! Por favor Verifique!"_s);
        Importa(f, QString());
        script.expect(u"É necessário informar o caminho de backup dos arquivos! Por favor Verifique!"_s);
        Importa(f, u"/tmp"_s);
        f.edtCaminhoBackup->setText(u"/tmp/x"_s);
        script.expect(u"É necessário informar a chave a ser localizada! Por favor Verifique!"_s);
        Importa(f, u"/tmp"_s);
        f.edtChaveAcesso->setText(u"123"_s);
        script.expect(u"Informe uma chave válida! Por favor Verifique!"_s);
        Importa(f, u"/tmp"_s);
    });
    EXPECT_EQ(script.pending(), 0u);
}

TEST_F(DadosXmlTest, FolderImportTakesTheLastFileOfTheKeyAndMovesIt)
{
    QTemporaryDir origem, destino;
    const QString chave = u"35251122222222000122570010000003211000003217"_s;
    const auto grava = [](const QString& caminho, const QString& texto) {
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(texto.toUtf8());
    };
    grava(origem.filePath(u"a_"_s + chave + u".xml"_s), u"<cteProc versao=\"2.00\"><CTe/></cteProc>"_s);
    grava(origem.filePath(u"b_"_s + chave + u".xml"_s), documentos::CTe());
    grava(origem.filePath(u"outro.xml"_s), u"<cteProc versao=\"1.04\"/>"_s);
    const QString pastaMover = destino.filePath(u"lidos"_s);

    ui::testing::DialogScript script;
    Abre(script, [&](TF_Dados_XML_Novo& f) {
        // Nothing imported yet: moving does nothing.
        f.moverXML();
        f.RGPTIPO->setItemIndex(1);
        f.RGPTIPOClick();
        f.RGTipoImportacao->setItemIndex(1);
        f.RGTipoImportacaoClick();
        f.edtCaminhoBackup->setText(pastaMover);
        f.edtChaveAcesso->setText(chave);
        script.expectForm<TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo>(
            [&](TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo& m) {
                EXPECT_EQ(m.Motor.nEspecie, u"CTE"_s);
                EXPECT_EQ(m.Motor.nChaveAcesso, chave);
                return ui::mrCancel;
            });
        Importa(f, origem.path());
        EXPECT_EQ(f.R, u"b_"_s + chave + u".xml"_s);
        f.moverXML();
    });
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_FALSE(QFile::exists(origem.filePath(u"b_"_s + chave + u".xml"_s)));
    QFile movido(pastaMover + u"/b_"_s + chave + u".xml"_s);
    ASSERT_TRUE(movido.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(movido.readAll()), documentos::CTe());
    EXPECT_TRUE(QFile::exists(origem.filePath(u"a_"_s + chave + u".xml"_s)));
}

TEST_F(DadosXmlTest, ACTeFileOfTheFirstLayoutOpensTheFirstGenerationForm)
{
    QTemporaryDir pasta;
    QFile f(pasta.filePath(u"cte.xml"_s));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(documentos::CTe().replace(u"versao=\"4.00\""_s, u"versao=\"1.04\""_s).toUtf8());
    f.close();
    F_Dados_XML_Novo = dialogo.get();
    ui::testing::DialogScript script;
    bool primeira = false;
    Abre(script, [&](TF_Dados_XML_Novo& d) {
        d.RGPTIPO->setItemIndex(1);
        d.RGPTIPOClick();
        script.expectForm<TF_Nota_Entrada_DE_PARA_Produtos>([&](TF_Nota_Entrada_DE_PARA_Produtos& m) {
            primeira = true;
            EXPECT_EQ(m.windowTitle(), u"Importação de XML"_s);
            EXPECT_TRUE(m.Motor.EhCTe());
            EXPECT_EQ(m.L_Documento->text(), u"321"_s);
            EXPECT_EQ(TipoDocumentoXML, u"CTe"_s);
            return ui::mrCancel;
        });
        Importa(d, pasta.filePath(u"cte"_s));
    });
    EXPECT_TRUE(primeira);
    EXPECT_EQ(script.pending(), 0u);
}

TEST_F(DadosXmlTest, AnNFe200OpensTheFirstGenerationFormWithTheTypedKey)
{
    for (const QString& versao : {u"2.00"_s, u"2.0"_s}) {
        SCOPED_TRACE(versao.toStdString());
        gerenciador.serveNfeXml(kChave, documentos::NFe({documentos::Item{}})
                                            .replace(u"versao=\"4.00\""_s, u"versao=\""_s + versao + u'"'));
        F_Dados_XML_Novo = dialogo.get();
        ui::testing::DialogScript script;
        bool primeira = false;
        Abre(script, [&](TF_Dados_XML_Novo& f) {
            script.expectForm<TF_Nota_Entrada_DE_PARA_Produtos>([&](TF_Nota_Entrada_DE_PARA_Produtos& m) {
                primeira = true;
                EXPECT_EQ(m.ChaveNFe, kChave);
                EXPECT_FALSE(m.Motor.EhCTe());
                EXPECT_EQ(m.Motor.codigo_fornecedor, 500);
                EXPECT_EQ(m.B_Grava->text(), u"&Grava"_s);
                EXPECT_EQ(f.CNPJDestinatario, documentos::kEmpresa);
                return ui::mrCancel;
            });
            Importa(f, kChave);
        });
        EXPECT_TRUE(primeira);
        EXPECT_EQ(script.pending(), 0u);
    }
}

TEST_F(DadosXmlTest, AnNFe310OpensTheSecondGenerationFormLoadedForTheCompany)
{
    gerenciador.serveNfeXml(
        kChave, documentos::NFe({documentos::Item{}}).replace(u"versao=\"4.00\""_s, u"versao=\"3.10\""_s));
    ui::testing::DialogScript script;
    bool segunda = false;
    Abre(script, [&](TF_Dados_XML_Novo& f) {
        script.expectForm<TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo>(
            [&](TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo& m) {
                segunda = true;
                EXPECT_EQ(m.windowTitle(), u"Importação de XML CTe 2.00 e NFe 3.10"_s);
                EXPECT_EQ(m.Motor.nEspecie, u"NFE"_s);
                EXPECT_EQ(m.Motor.nChaveAcesso, kChave);
                EXPECT_EQ(m.Motor.CodigoEmpresa, 1);
                EXPECT_EQ(m.Motor.UfEmpresa, u"SP"_s);
                EXPECT_FALSE(m.Motor.Regras().ComplementosItem);
                EXPECT_FALSE(m.Motor.EhCTe());
                EXPECT_EQ(m.L_Documento->text(), u"12345"_s);
                EXPECT_EQ(m.Motor.ChaveAcessoNFe, u"NFe35251122222222000122550010000123451000012345"_s);
                return ui::mrCancel;
            });
        Importa(f, kChave);
    });
    EXPECT_TRUE(segunda);
    EXPECT_EQ(script.pending(), 0u);
}

TEST_F(DadosXmlTest, ACTe200FileOpensTheSecondGenerationFormWithItsKey)
{
    QTemporaryDir pasta;
    QFile f(pasta.filePath(u"cte.xml"_s));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(documentos::CTe().replace(u"versao=\"4.00\""_s, u"versao=\"2.00\""_s).toUtf8());
    f.close();
    ui::testing::DialogScript script;
    bool segunda = false;
    Abre(script, [&](TF_Dados_XML_Novo& d) {
        d.RGPTIPO->setItemIndex(1);
        d.RGPTIPOClick();
        script.expectForm<TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo>(
            [&](TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo& m) {
                segunda = true;
                EXPECT_EQ(m.Motor.nEspecie, u"CTE"_s);
                EXPECT_EQ(m.Motor.nChaveAcesso, u"35251122222222000122570010000003211000003217"_s);
                EXPECT_TRUE(m.Motor.EhCTe());
                EXPECT_EQ(m.L_Documento->text(), u"321"_s);
                return ui::mrCancel;
            });
        Importa(d, pasta.filePath(u"cte"_s));
    });
    EXPECT_TRUE(segunda);
    EXPECT_EQ(script.pending(), 0u);
}

TEST_F(DadosXmlTest, TheFoldersAreRememberedForTheUser)
{
    ui::testing::DialogScript script;
    Abre(script, [&](TF_Dados_XML_Novo& f) {
        f.RGPTIPO->setItemIndex(1);
        f.RGPTIPOClick();
        f.RGTipoImportacao->setItemIndex(1);
        f.RGTipoImportacaoClick();
        EXPECT_EQ(f.edt_ChaveAcesso->text(), QString());
        f.edt_ChaveAcesso->setText(u"/dados/xml"_s);
        f.edt_ChaveAcessoExit();
        script.next().ofKind(ui::DialogKind::Folder).answer(ui::mrOk, u"/dados/lidos"_s);
        f.btnCaminhoBackupClick();
        EXPECT_EQ(f.edtCaminhoBackup->text(), u"/dados/lidos"_s);
    });
    EXPECT_EQ(TF_Dados_XML_Novo::carregarRegistro(u"caminho"_s), u"/dados/xml"_s);
    EXPECT_EQ(TF_Dados_XML_Novo::carregarRegistro(u"caminhoBackup"_s), u"/dados/lidos"_s);
    EXPECT_EQ(TF_Dados_XML_Novo::carregarRegistro(u"outro"_s), QString());
    ui::testing::DialogScript outra;
    Abre(outra, [&](TF_Dados_XML_Novo& f) {
        f.RGPTIPO->setItemIndex(1);
        f.RGPTIPOClick();
        f.RGTipoImportacao->setItemIndex(1);
        f.RGTipoImportacaoClick();
        EXPECT_EQ(f.edt_ChaveAcesso->text(), u"/dados/xml"_s);
        EXPECT_EQ(f.edtCaminhoBackup->text(), u"/dados/lidos"_s);
    });
}

TEST_F(DadosXmlTest, CtrlShiftMTogglesDeveloperModeWhichReadsTheNFeFromAFile)
{
    QTemporaryDir pasta;
    QFile arquivo(pasta.filePath(u"nota.xml"_s));
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    arquivo.write(documentos::NFe({documentos::Item{}}).toUtf8());
    arquivo.close();
    ui::testing::DialogScript script;
    Abre(script, [&](TF_Dados_XML_Novo& f) {
        QTest::keyClick(f.edt_ChaveAcesso, Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_TRUE(f.vAtivaModoDesenvolvedor);
        EXPECT_EQ(f.windowTitle(), u"Dados XML - Modo Desenvolvedor Ativado"_s);
        f.edt_ChaveAcesso->setMaxLength(32767);
        script.expectForm<TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo>(
            [](TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo& m) {
                EXPECT_EQ(m.Motor.codigo_fornecedor, 500);
                return ui::mrCancel;
            });
        Importa(f, pasta.filePath(u"nota"_s));
        QTest::keyClick(f.edt_ChaveAcesso, Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_FALSE(f.vAtivaModoDesenvolvedor);
        EXPECT_EQ(f.windowTitle(), u"Dados XML"_s);
    });
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_TRUE(gerenciador.requests().isEmpty());
}

TEST_F(DadosXmlTest, TheSetterStoresTheRecipientInThatDialog)
{
    AtribuiCNPJDestinatario(dialogo.get(), u"123"_s);
    EXPECT_EQ(dialogo->CNPJDestinatario, u"123"_s);
    AtribuiCNPJDestinatario(nullptr, u"456"_s);
}

} // namespace

namespace {

// A file declared ISO-8859-1 is read in it: its accents reach the form and
// the text the save stores; the file moves byte for byte. Invalid UTF-8 in
// a UTF-8 file is refused, not altered.
TEST_F(DadosXmlTest, AFilesDeclaredEncodingIsReadAndItsBytesKept)
{
    QTemporaryDir origem, destino;
    const QString chave = u"35251122222222000122570010000003211000003217"_s;
    const QString texto = documentos::CTe()
                              .replace(u"encoding=\"UTF-8\""_s, u"encoding=\"ISO-8859-1\""_s)
                              .replace(u"</ide>"_s, u"</ide><compl><xObs>PEDÁGIO SÃO JOÃO</xObs></compl>"_s);
    const QByteArray latin1 = texto.toLatin1();
    const QString arquivo = origem.filePath(u"a_"_s + chave + u".xml"_s);
    {
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(latin1);
    }
    const QString pastaMover = destino.filePath(u"lidos"_s);
    ui::testing::DialogScript script;
    Abre(script, [&](TF_Dados_XML_Novo& f) {
        f.RGPTIPO->setItemIndex(1);
        f.RGPTIPOClick();
        f.RGTipoImportacao->setItemIndex(1);
        f.RGTipoImportacaoClick();
        f.edtCaminhoBackup->setText(pastaMover);
        f.edtChaveAcesso->setText(chave);
        script.expectForm<TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo>(
            [&](TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo& m) {
                EXPECT_EQ(m.Motor.XMLDocument1, texto);
                EXPECT_TRUE(m.Motor.XMLDocument1.contains(u"PEDÁGIO SÃO JOÃO"_s));
                return ui::mrCancel;
            });
        Importa(f, origem.path());
        f.moverXML();
    });
    EXPECT_EQ(script.pending(), 0u);
    QFile movido(pastaMover + u"/a_"_s + chave + u".xml"_s);
    ASSERT_TRUE(movido.open(QIODevice::ReadOnly));
    EXPECT_EQ(movido.readAll(), latin1);

    // The same bytes declared UTF-8 are not UTF-8: refused with where.
    QByteArray quebrado = latin1;
    quebrado.replace("ISO-8859-1", "UTF-8");
    try {
        xml::Document::decodeText(quebrado);
        ADD_FAILURE() << "decoded";
    } catch (const xml::ParseError& e) {
        EXPECT_TRUE(e.message().endsWith(u": sequência UTF-8 inválida"_s)) << e.message().toStdString();
    }
}

} // namespace
