/*
 * Checks the generator that turns a CT-e row and its child rows into TX2, a list of field=value
 * lines in which groups open with an incluir line and close with a salvar line. Tests insert rows
 * through the fixture, run the generator and look at the lines, the columns written back and the
 * screen log. Much of the output depends on the layout version of the row (2.00, 3.00 or 4.00), so
 * several tests run the same data under more than one. The batch header, the tag checks made
 * before sending and the state code check are covered at the end.
 */
#include "CTeFixture.h"

#include "tests/fiscal_docs_mgr/TX2Auxiliares.h"

#include "module/edoc_manager/core/U_eDoc_Nucleo.h"
#include "module/framework/Excecao.h"

namespace {

class TX2CTeTest : public CTeTest {
protected:
    // The order matters: the base class opens banco, the form is built on it, the parameters of
    // company 1 are opened, and the generator is then built from the form's nucleo.
    void SetUp() override
    {
        CTeTest::SetUp();
        tela = std::make_unique<TF_eDoc>(banco.get());
        tela->nucleo().abreParametros(1);
        gerador = std::make_unique<TGeradorTX2CTe>(tela->nucleo());
    }
    // Releases in reverse order, so the generator goes before the form whose nucleo it was given,
    // and both go before the database.
    void TearDown() override
    {
        gerador.reset();
        tela.reset();
        CTeTest::TearDown();
    }
    // Gives the generator nothing but the id, so whatever is in the returned lines was loaded from
    // the database.
    QStringList TX2(int id)
    {
        TCTe cte;
        cte.id_cte = id;
        gerador->gerarTX2CTe(cte);
        return cte.CTe;
    }
    QStringList Log() const { return teste::textosLog(tela->nucleo()); }
    std::unique_ptr<TF_eDoc> tela;
    std::unique_ptr<TGeradorTX2CTe> gerador;
};

TEST_F(TX2CTeTest, CabecalhoPrimeiroEChaveDaLinha)
{
    CTe(10, QStringLiteral("P"), 10);
    exec(QStringLiteral("UPDATE KORDA_FIS.CTE SET OBSERVACOES_GERAIS = 'linha 1' || CHR(13) || CHR(10) || "
                        "'linha 2' WHERE ID_CTE = 10"));
    TCTe cte;
    cte.id_cte = 10;
    gerador->gerarTX2CTe(cte);
    EXPECT_EQ(cte.chave_acesso, ChaveCTe(10));
    // A fatal check, because the fixed positions read below would be out of range in a shorter
    // list.
    ASSERT_GE(cte.CTe.size(), 5);
    EXPECT_EQ(cte.CTe[0], u"incluirCTe");
    EXPECT_EQ(cte.CTe[1], u"versao_2=3.00");
    EXPECT_EQ(cte.CTe[2], QStringLiteral("id_3=CTe") + ChaveCTe(10));
    EXPECT_TRUE(cte.CTe.contains(QStringLiteral("dhEmi_13=2026-12-15T08:30:00")));
    EXPECT_TRUE(cte.CTe.contains(QStringLiteral("cDV_16=0")));
    EXPECT_TRUE(cte.CTe.contains(QStringLiteral("vTPrest_228=1500.50")));
    EXPECT_TRUE(cte.CTe.contains(QStringLiteral("vCarga_671=30000.00")));
    // A null column writes no line; the observation's two lines are one.
    EXPECT_TRUE(cte.CTe.filter(QStringLiteral("forpag_9=")).isEmpty());
    // The id is used to find the row but must not show up as a line in the output.
    EXPECT_TRUE(cte.CTe.filter(QStringLiteral("ID_CTE=")).isEmpty());
    EXPECT_TRUE(cte.CTe.contains(QStringLiteral("xObs_87=linha 1 linha 2")));
    // filter matches substrings, so this counts every line containing salvarCTe and proves that
    // the main group closes once.
    EXPECT_EQ(cte.CTe.filter(QStringLiteral("salvarCTe")).size(), 1);
    EXPECT_EQ(cte.CTe.last(), u"emaildestinatario=");
    // The row keeps the same lines as the caller receives, joined by CR LF.
    EXPECT_EQ(CampoCTe(10, QStringLiteral("ARQUIVO_TX2")), cte.CTe.join(QStringLiteral("\r\n")));
}

TEST_F(TX2CTeTest, IndicadorDeIEDoTomadorPeloPapel)
{
    struct Caso {
        int papel;
        const char* flag;
        const char* ie;
        const char* valor;
        const char16_t* linha; // nullptr: no line
    };
    // Flag 1 gives 9 even though a registration number is present. With flag 0 the registration
    // decides: ISENTO, with blanks around it, gives 2 and a number gives 1. A null flag writes no
    // line.
    const Caso casos[] = {
        {0, "REM_NAOCONTRIBUINTE_ICMS", "REMETENTE_INSCRICAO_ESTADUAL", "1", u"indIEToma_1406=9"},
        {3, "DEST_NAOCONTRIBUINTE_ICMS", "DESTINATARIO_INSCRI_ESTADUAL", "0", u"indIEToma_1406=2"},
        {4, "TOM_NAOCONTRIBUINTE_ICMS", "TOMADOR_INSCRICAO_ESTADUAL", "0", u"indIEToma_1406=1"},
        {2, "REC_NAOCONTRIBUINTE_ICMS", "RECEBEDOR_INSCRICAO_ESTADUAL", "NULL", nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.flag);
        exec(QStringLiteral("DELETE FROM KORDA_FIS.CTE"));
        CTe(10, QStringLiteral("D"), 10);
        // The flag value goes in without quotes, so the text NULL becomes a real SQL null, while
        // the registration is quoted. Role 3 gets ISENTO and the other roles get 0012345.
        exec(QStringLiteral(
                 "UPDATE KORDA_FIS.CTE SET TOMADOR_PAPEL = %1, %2 = %3, %4 = '%5' WHERE ID_CTE = 10")
                 .arg(c.papel)
                 .arg(QString::fromLatin1(c.flag), QString::fromLatin1(c.valor), QString::fromLatin1(c.ie),
                      c.papel == 3 ? QStringLiteral(" ISENTO ") : QStringLiteral("0012345")));
        const QStringList linhas = TX2(10).filter(QStringLiteral("indIEToma_1406="));
        if (c.linha)
            EXPECT_EQ(linhas, QStringList{QString::fromUtf16(c.linha)});
        else
            EXPECT_TRUE(linhas.isEmpty()) << linhas.join(u' ').toStdString();
    }
}

TEST_F(TX2CTeTest, SemVersaoModalAChaveNaoSaiENadaEGravado)
{
    CTe(10, QStringLiteral("P"), 10);
    // Without this column the access key cannot be built, and generation must stop with an
    // exception.
    exec(QStringLiteral("UPDATE KORDA_FIS.CTE SET VERSAO_MODAL = NULL WHERE ID_CTE = 10"));
    try {
        TX2(10);
        ADD_FAILURE() << "no key, no error";
    } catch (const Excecao& e) {
        EXPECT_EQ(e.mensagem(), u"Atenção! A Chave de acesso não foi gerada corretamente!");
    }
    // The failure comes before anything is stored, so the column is still empty.
    EXPECT_EQ(CampoCTe(10, QStringLiteral("ARQUIVO_TX2")), QString());
}

TEST_F(TX2CTeTest, VeiculosEMotoristasViramObsContA300E400)
{
    for (const QString& versao : {QStringLiteral("3.00"), QStringLiteral("4.00")}) {
        SCOPED_TRACE(versao.toStdString());
        // The second pass reuses the same ids, so the rows of the first must be gone before the
        // inserts.
        exec(QStringLiteral("DELETE FROM KORDA_FIS.CTE_VEICULO"));
        exec(QStringLiteral("DELETE FROM KORDA_FIS.CTE_MOTORISTA"));
        exec(QStringLiteral("DELETE FROM KORDA_FIS.CTE"));
        CTe(10, QStringLiteral("P"), 10, versao);
        Veiculo(1, 10, QStringLiteral("ABC1234"));
        Veiculo(2, 10, QStringLiteral("DEF5678"));
        Motorista(1, 10, QStringLiteral("JOSE DA SILVA"));
        const QStringList tx2 = TX2(10);
        // In these two versions a vehicle becomes an observation with the field PLACA and a driver
        // one with MOTORISTA. Vehicles come first, in id order, then the driver.
        const QList<QStringList> obs = Grupos(tx2, QStringLiteral("ObsCont"));
        ASSERT_EQ(obs.size(), 3);
        EXPECT_EQ(obs[0],
                  (QStringList{QStringLiteral("xCampo_89=PLACA"), QStringLiteral("xTexto_90=ABC1234")}));
        EXPECT_EQ(obs[1],
                  (QStringList{QStringLiteral("xCampo_89=PLACA"), QStringLiteral("xTexto_90=DEF5678")}));
        EXPECT_EQ(obs[2], (QStringList{QStringLiteral("xCampo_89=MOTORISTA"),
                                       QStringLiteral("xTexto_90=JOSE DA SILVA")}));
        // contains compares whole lines, so these fail if the dedicated vehicle or driver group is
        // opened as well.
        EXPECT_FALSE(tx2.contains(QStringLiteral("incluirveic")));
        EXPECT_FALSE(tx2.contains(QStringLiteral("incluirmoto")));
    }
}

TEST_F(TX2CTeTest, Versao200EnviaQuatroVeiculosEOMotorista)
{
    CTe(10, QStringLiteral("P"), 10, QStringLiteral("2.00"));
    // Five vehicles, AAA0001 to AAA0005, are one more than version 2.00 sends.
    for (int i = 1; i <= 5; ++i)
        Veiculo(i, 10, QStringLiteral("AAA000") + QString::number(i));
    Motorista(1, 10, QStringLiteral("JOSE"));
    const QStringList tx2 = TX2(10);
    EXPECT_TRUE(tx2.contains(QStringLiteral("versao_2=2.00")));
    const QList<QStringList> veiculos = Grupos(tx2, QStringLiteral("veic"));
    ASSERT_EQ(veiculos.size(), 4);
    EXPECT_TRUE(veiculos[0].contains(QStringLiteral("placa_334=AAA0001")));
    EXPECT_TRUE(veiculos[0].contains(QStringLiteral("capKG_336=20000")));
    EXPECT_TRUE(veiculos[0].contains(QStringLiteral("tpRod_340=03")));
    EXPECT_TRUE(veiculos[0].contains(QStringLiteral("tpVeic_339=0")));
    // The fifth plate must be missing from the entire text, not just from the vehicle groups.
    EXPECT_TRUE(tx2.filter(QStringLiteral("AAA0005")).isEmpty());
    const QList<QStringList> motoristas = Grupos(tx2, QStringLiteral("moto"));
    ASSERT_EQ(motoristas.size(), 1);
    EXPECT_EQ(motoristas[0],
              (QStringList{QStringLiteral("xNome_354=JOSE"), QStringLiteral("cpf_355=12345678901")}));
    // Version 2.00 has its own vehicle and driver groups, so the observations used by 3.00 and
    // 4.00 must not appear.
    EXPECT_FALSE(tx2.contains(QStringLiteral("incluirObsCont")));
}

TEST_F(TX2CTeTest, ComplementoDeValoresEm400)
{
    CTe(10, QStringLiteral("P"), 10, QStringLiteral("4.00"));
    // TIPO_CTE 1 makes this a complement of values. The key set on the row itself is separate from
    // the keys in the complement rows inserted below.
    exec(QStringLiteral(
             "UPDATE KORDA_FIS.CTE SET TIPO_CTE = 1, CHAVE_ACESSO_COMPLEMENTO = '%1' WHERE ID_CTE = 10")
             .arg(ChaveCTe(5)));
    exec(QStringLiteral("INSERT INTO KORDA_MAT.MATERIAL (CODIGO_MATERIAL, NOME) VALUES (77, 'PEDAGIO')"));
    exec(QStringLiteral("INSERT INTO KORDA_FIS.CTE_COMPLEMENTO (ID_CTE_COMPLEMENTO, ID_CTE, "
                        "CHAVE_ACESSO_COMPLEMENTO) VALUES (1, 10, '%1')")
             .arg(ChaveCTe(5)));
    exec(QStringLiteral("INSERT INTO KORDA_FIS.CTE_COMPLEMENTO (ID_CTE_COMPLEMENTO, ID_CTE, "
                        "CHAVE_ACESSO_COMPLEMENTO) VALUES (2, 10, '%1')")
             .arg(ChaveCTe(6)));
    exec(QStringLiteral("INSERT INTO KORDA_FIS.CTE_COMPLEMENTO_COMPONENTE (ID_CTE_COMPLEMENTO_COMPONENTE, "
                        "ID_CTE_COMPLEMENTO, CODIGO_MATERIAL, VALOR) VALUES (1, 1, 77, 12.5)"));
    // Cargo, a service component, a vehicle and a driver are present so that the missing groups
    // checked below are left out because of the CT-e type and not for lack of data.
    exec(QStringLiteral(
        "INSERT INTO KORDA_FIS.CTE_CARGA (ID_CTE_CARGA, ID_CTE, CODIGO_UNIDADE_MEDIDA, QUANTIDADE) "
        "VALUES (1, 10, '01', 1000)"));
    exec(QStringLiteral("INSERT INTO KORDA_FIS.CTE_SERVICO_COMPONENTE (ID_CTE_SERVICO_COMPONENTE, ID_CTE, "
                        "CODIGO_MATERIAL, VALOR) VALUES (1, 10, 77, 50)"));
    Veiculo(1, 10, QStringLiteral("ABC1234"));
    Motorista(1, 10, QStringLiteral("JOSE"));
    const QStringList tx2 = TX2(10);
    const QList<QStringList> comp = Grupos(tx2, QStringLiteral("infCTeComp"));
    ASSERT_EQ(comp.size(), 3);
    // Two groups come from the complement rows, in id order under chave_467. The third comes from
    // the key on the CT-e row, under chCTE_1414, so key 5 appears twice.
    EXPECT_EQ(comp[0], QStringList{QStringLiteral("chave_467=") + ChaveCTe(5)});
    EXPECT_EQ(comp[1], QStringList{QStringLiteral("chave_467=") + ChaveCTe(6)});
    EXPECT_EQ(comp[2], QStringList{QStringLiteral("chCTE_1414=") + ChaveCTe(5)});
    // The first complement's component follows its group.
    const qsizetype primeiro = tx2.indexOf(QStringLiteral("salvarinfCTeComp"));
    // The component comes right after the salvar line and not inside the group, with the
    // material's name and 12.5 written as 12.50.
    EXPECT_EQ(tx2.mid(primeiro + 1, 4),
              (QStringList{QStringLiteral("incluircompComp"), QStringLiteral("xNome_471=PEDAGIO"),
                           QStringLiteral("vComp_472=12.50"), QStringLiteral("salvarcompComp")}));
    // The match is on whole lines and is case sensitive, so incluirComp is not confused with the
    // expected incluircompComp.
    for (const char* grupo : {"incluirComp", "incluirinfQ", "incluirseg", "incluirvalePed", "incluirveic",
                              "incluirObsCont", "incluirmoto"})
        EXPECT_FALSE(tx2.contains(QString::fromLatin1(grupo))) << grupo;
    // The 4.00 header leaves the complemented key to the complement group.
    EXPECT_TRUE(Grupos(tx2, QStringLiteral("CTe"))[0].filter(QStringLiteral("CHCTE_1414")).isEmpty());
}

TEST_F(TX2CTeTest, HomologacaoNomeiaAsPartes)
{
    // The name fields of five parties, which under the test environment must all carry the same
    // text.
    const QStringList campos = {QStringLiteral("xNome_97="), QStringLiteral("xNome_115="),
                                QStringLiteral("xNome_168="), QStringLiteral("xNome_185="),
                                QStringLiteral("xNome_202=")};
    for (const QString& versao : {QStringLiteral("2.00"), QStringLiteral("3.00"), QStringLiteral("4.00")}) {
        SCOPED_TRACE(versao.toStdString());
        exec(QStringLiteral("DELETE FROM KORDA_FIS.CTE"));
        CTe(10, QStringLiteral("P"), 10, versao);
        // The dispatcher gets a CNPJ and the receiver a CPF, because a party without either
        // document writes no name. TIPO_AMBIENTE 2 selects the test environment.
        exec(QStringLiteral(
            "UPDATE KORDA_FIS.CTE SET TIPO_AMBIENTE = 2, EXPEDIDOR_CNPJ = '1', "
            "EXPEDIDOR_RAZAO_SOCIAL = 'EXP', RECEBEDOR_CPF = '2', RECEBEDOR_RAZAO_SOCIAL = 'REC' "
            "WHERE ID_CTE = 10"));
        const QStringList tx2 = TX2(10);
        // Versions 2.00 and 3.00 put the official notice in every name field, while 4.00 puts
        // REMETENTE SA there, even for the parties stored as EXP and REC.
        const QString esperado =
            versao == u"4.00" ? QStringLiteral("REMETENTE SA")
                              : QStringLiteral("CT-E EMITIDO EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL");
        for (const QString& campo : campos)
            EXPECT_TRUE(tx2.contains(campo + esperado)) << campo.toStdString();
    }
    // In production each party keeps its own name; a shipper without CNPJ or CPF has none.
    exec(QStringLiteral(
        "UPDATE KORDA_FIS.CTE SET TIPO_AMBIENTE = 1, EXPEDIDOR_CNPJ = NULL WHERE ID_CTE = 10"));
    // The row is the one left by the last pass, so this production check runs on version 4.00. The
    // dispatcher still has the name EXP but no longer a document, and its name line disappears.
    const QStringList tx2 = TX2(10);
    EXPECT_TRUE(tx2.contains(QStringLiteral("xNome_97=MATRIZ")));
    EXPECT_TRUE(tx2.contains(QStringLiteral("xNome_185=REC")));
    EXPECT_TRUE(tx2.contains(QStringLiteral("xNome_202=DESTINO LTDA")));
    EXPECT_TRUE(tx2.filter(QStringLiteral("xNome_168=")).isEmpty());
}

TEST_F(TX2CTeTest, DocumentosAnterioresDeDoisEmissores)
{
    CTe(10, QStringLiteral("P"), 10);
    // The document is stored with punctuation here, yet the output must hold digits alone.
    exec(QStringLiteral(
        "UPDATE KORDA_VEN.ENTIDADE SET CPF_CNPJ = '11.111.111/0001-11', UF = 'SP', RG_INSCRICAO "
        "= '111' WHERE ID_ENTIDADE = 50"));
    exec(QStringLiteral(
        "INSERT INTO KORDA_VEN.ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ, UF, RG_INSCRICAO) VALUES "
        "(51, 'SEGUNDO EMISSOR', '22222222000122', 'PR', '222')"));
    // Digits 7 to 20 of a key are the issuer's CNPJ, so the first and third keys belong to entity
    // 50 and the second to entity 51.
    const QString k1 = QStringLiteral("352512111111110001115700100000000110000000010");
    const QString k2 = QStringLiteral("412512222222220001225700100000000210000000020");
    const QString k3 = QStringLiteral("352512111111110001115700100000000310000000030");
    int id = 0;
    // The ids follow the order of the list, which places the key of the other issuer between the
    // two of the first. left(44) keeps the length of an access key.
    for (const QString& k : {k1, k2, k3})
        exec(
            QStringLiteral("INSERT INTO KORDA_FIS.CTE_DOCANTERIOR (ID_CTE_DOCANTERIOR, ID_CTE, CHAVE_ACESSO) "
                           "VALUES (%1, 10, '%2')")
                .arg(++id)
                .arg(k.left(44)));
    const QStringList tx2 = TX2(10);
    const QList<QStringList> emissor = Grupos(tx2, QStringLiteral("emiDocAnt"));
    // Keys from two issuers still give a single issuer group, whose first lines describe the
    // issuer of the first key.
    ASSERT_EQ(emissor.size(), 1);
    EXPECT_EQ(emissor[0].mid(0, 4),
              (QStringList{QStringLiteral("CNPJ_284=11111111000111"), QStringLiteral("IE_286=111"),
                           QStringLiteral("UF_287=SP"), QStringLiteral("xNome_288=CLIENTE DESTINO")}));
    const QList<QStringList> chaves = Grupos(tx2, QStringLiteral("idDocAntEle"));
    ASSERT_EQ(chaves.size(), 3);
    // Keys keep their id order and are not regrouped by issuer, so the second one stays second.
    EXPECT_EQ(chaves[1], QStringList{QStringLiteral("chCTe_1410=") + k2.left(44)});
    EXPECT_LT(tx2.indexOf(QStringLiteral("incluiremiDocAnt")),
              tx2.indexOf(QStringLiteral("incluiridDocAntEle")));
    // The issuer group closes after the last key group, so the keys are nested inside it.
    EXPECT_GT(tx2.indexOf(QStringLiteral("salvaremiDocAnt")),
              tx2.lastIndexOf(QStringLiteral("salvaridDocAntEle")));
}

TEST_F(TX2CTeTest, EmailDoTomadorOuOAvisoEmVermelho)
{
    CTe(10, QStringLiteral("P"), 10);
    exec(QStringLiteral(
        "INSERT INTO KORDA_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, EMAIL) "
        "VALUES (1, 50, 'FA', 'a@x.com')"));
    exec(QStringLiteral(
        "INSERT INTO KORDA_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, EMAIL) "
        "VALUES (2, 50, 'FA', 'b@x.com')"));
    exec(QStringLiteral(
        "INSERT INTO KORDA_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, EMAIL) "
        "VALUES (3, 50, 'CO', 'c@x.com')"));
    // Addresses of type FA are joined by commas in id order, and the one of type CO is left out.
    EXPECT_EQ(TX2(10).last(), u"emaildestinatario=a@x.com,b@x.com");

    // A stored address holding line breaks opens no line of its own.
    exec(QStringLiteral("UPDATE KORDA_VEN.ENTIDADE_EMAIL SET EMAIL = 'b@x.com' || CHR(13) || CHR(10) || "
                        "'incluirautXML' || CHR(10) || 'CNPJ=11111111000111' WHERE ID_ENTIDADE_EMAIL = 2"));
    const QStringList injetado = TX2(10);
    // Each break becomes one space, and CR LF counts as a single break. This keeps the stored text
    // inside the e-mail line, where it cannot open a group.
    EXPECT_EQ(injetado.last(), u"emaildestinatario=a@x.com,b@x.com incluirautXML CNPJ=11111111000111");
    // The one match is the e-mail line itself, so no autXML group exists anywhere in the text.
    EXPECT_EQ(injetado.filter(QStringLiteral("autXML"), Qt::CaseInsensitive).size(), 1);

    exec(QStringLiteral("DELETE FROM KORDA_VEN.ENTIDADE_EMAIL"));
    EXPECT_EQ(TX2(10).last(), u"emaildestinatario=");
    // The log holds just these three lines, so the two earlier generations, which found addresses,
    // wrote no notice.
    EXPECT_EQ(
        Log(),
        (QStringList{
            QStringLiteral("Email não enviado ao Remetente"),
            QStringLiteral("Informe o email do tipo Faturamento no cadastro de Entidade - Aba \"Email\""),
            QStringLiteral("Remetente: 50 - CLIENTE DESTINO"),
        }));
}

TEST_F(TX2CTeTest, LoteDeEnvio)
{
    QStringList lote;
    // The batch number is returned as a double and printed with no decimals or exponent, the form
    // that idLote must have.
    const double primeiro = gerador->gerarLoteEnvioCTe(lote);
    EXPECT_EQ(lote, (QStringList{QStringLiteral("incluirenviCTe"),
                                 QStringLiteral("idLote=") + QString::number(primeiro, 'f', 0),
                                 QStringLiteral("versao=3.00"), QStringLiteral("salvarenviCTe")}));
    exec(QStringLiteral(
        "UPDATE KORDA_NFE.PARAMETROS SET VERSAO_CTE_MODAL = ' 4.00 ' WHERE CODIGO_EMPRESA = 1"));
    // The parameters are opened again so that the generator sees the new version, which is stored
    // with blanks around it.
    tela->nucleo().abreParametros(1);
    QStringList vazio;
    // The number is taken on every call.
    EXPECT_EQ(gerador->gerarLoteEnvioCTe(vazio), primeiro + 1);
    EXPECT_TRUE(vazio.isEmpty());
}

TEST_F(TX2CTeTest, VerificacaoDasTags)
{
    CTe(10, QStringLiteral("P"), 10, QStringLiteral("2.00"));
    // Capacity 1234567 has seven digits and is over the limit of six. The second vehicle, with
    // exactly six, passes on capacity and fails on the state code GR.
    Veiculo(1, 10, QStringLiteral("ABC1234"), QStringLiteral("1234567"));
    Veiculo(2, 10, QStringLiteral("DEF5678"), QStringLiteral("123456"), QStringLiteral("GR"));
    EXPECT_FALSE(gerador->validarTagsCTe(QStringLiteral("10"), 10));
    // Checking does not stop at the first problem: both vehicles are reported, after one empty
    // line that separates the errors.
    EXPECT_EQ(Log(),
              (QStringList{
                  QString(),
                  QStringLiteral("ERRO TAG CTe 10.O campo Capacidade (KG) do Veículo ABC1234 ultrapassou 6 "
                                 "caracteres."),
                  QStringLiteral("ERRO TAG CTe 10.O campo UF Placa do Veículo DEF5678 está incorreto."),
              }));
    EXPECT_EQ(tela->nucleo().log()[1].cor, QColor(Qt::red));

    // ICMS 20 with a reduction of 0.00 and no base.
    tela->nucleo().limpaLog();
    // Clearing the log first matters, since the comparison below covers its whole content.
    CTe(11, QStringLiteral("P"), 11);
    exec(QStringLiteral(
        "UPDATE KORDA_FIS.CTE SET ICMS_CST = '20', ICMS_ALIQUOTA_REDUCAO = 0, ICMS_ALIQUOTA = 12, "
        "ICMS_VALOR = 10 WHERE ID_CTE = 11"));
    EXPECT_FALSE(gerador->validarTagsCTe(QStringLiteral("11"), 11));
    // A reduction of zero counts as not filled in, just like the null base. The rate of 12 and the
    // value of 10 are present and draw no message. The vehicle notice comes before the empty line
    // that opens the errors.
    EXPECT_EQ(Log(),
              (QStringList{
                  QStringLiteral("ERRO CTE: 11. É necessário informar um veículo."),
                  QString(),
                  QStringLiteral("ERRO TAG CTe 11.O campo Alíquota Redução ICMS deverá ser preenchido."),
                  QStringLiteral("ERRO TAG CTe 11.O campo Base de Cálculo ICMS deverá ser preenchido."),
              }));

    // Without a vehicle only the notice, in black; the CT-e passes.
    tela->nucleo().limpaLog();
    CTe(12, QStringLiteral("P"), 12);
    // A missing vehicle alone does not block the CT-e. The log has one line, so the empty
    // separator is written just when there are errors.
    EXPECT_TRUE(gerador->validarTagsCTe(QStringLiteral("12"), 12));
    ASSERT_EQ(tela->nucleo().log().size(), 1u);
    EXPECT_EQ(tela->nucleo().log()[0].cor, QColor(Qt::black));
}

// validarUF is static and needs no database, hence a plain TEST without the fixture.
TEST(ValidarUFCTe, UmCodigoOuNada)
{
    // An empty code passes and lower case is accepted. The rest must be exactly one known code: a
    // single letter, two codes run together as SPMG, and MG with a trailing blank are all refused.
    const std::pair<const char*, bool> casos[] = {{"", true},    {"sp", true},    {"FN", true},
                                                  {"RO", true},  {"S", false},    {"GR", false},
                                                  {"XX", false}, {"SPMG", false}, {"MG ", false}};
    for (const auto& [uf, aceita] : casos)
        EXPECT_EQ(TGeradorTX2CTe::validarUF(QString::fromLatin1(uf)), aceita) << uf;
}

} // namespace
