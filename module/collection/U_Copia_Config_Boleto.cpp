// The copy of a barcode type to another bank.
#include "module/collection/U_Copia_Config_Boleto.h"

#include "module/collection/U_Banco_Apoio.h"
#include "module/framework/U_DataModule_Library.h"
#include "module/framework/U_PesquisaGlobal.h"
#include "module/framework/U_RotinasGlobais.h"
#include "platform/db/Database.h"
#include "platform/ui/Application.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/Controls.h"

#include <QGridLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include <exception>

using namespace Qt::StringLiterals;

TF_Copia_Config_Boleto* F_Copia_Config_Boleto = nullptr;

TF_Copia_Config_Boleto::TF_Copia_Config_Boleto(QWidget* AOwner)
    : TFilter(AOwner)
{
    setObjectName(u"F_Copia_Config_Boleto"_s);
    setWindowTitle(u"Copiar Configuração do Boleto de um Banco para Outro"_s);
    auto* g = new QGridLayout(Panel_Client);
    g->addWidget(new QLabel(u"Banco Origem"_s, Panel_Client), 0, 0);
    lblBancoOrigem = ui::create<QLabel>(Panel_Client, u"lblBancoOrigem"_s);
    g->addWidget(lblBancoOrigem, 0, 1, 1, 3);
    g->addWidget(new QLabel(u"Tipo CodBar"_s, Panel_Client), 1, 0);
    lblTipoCodBar = ui::create<QLabel>(Panel_Client, u"lblTipoCodBar"_s);
    g->addWidget(lblTipoCodBar, 1, 1, 1, 3);
    g->addWidget(new QLabel(u"Banco Destino"_s, Panel_Client), 2, 0);
    edtBancoDestino = ui::create<QLineEdit>(Panel_Client, u"edtBancoDestino"_s);
    edtBancoDestino->setValidator(new QIntValidator(0, 99999, edtBancoDestino));
    edtBancoDestino->setText(u"0"_s);
    g->addWidget(edtBancoDestino, 2, 1);
    SpeedButton1 = ui::create<QToolButton>(Panel_Client, u"SpeedButton1"_s);
    SpeedButton1->setText(u"..."_s);
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    g->addWidget(SpeedButton1, 2, 2);
    lblNomeBancoDestino = ui::create<QLabel>(Panel_Client, u"lblNomeBancoDestino"_s);
    g->addWidget(lblNomeBancoDestino, 2, 3);
    g->setColumnStretch(3, 1);
    g->setRowStretch(3, 1);
    ui::events(edtBancoDestino).OnExit = [this](QObject* s) { edtBancoDestinoExit(s); };
    ui::events(edtBancoDestino).OnKeyDown = [this](QObject*, int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_F3) {
            key = 0;
            SpeedButton1->click();
        }
    };
    LigaClique(SpeedButton1, [this](QObject* s) { SpeedButton1Click(s); });

    Q_ExecCopia.Name = u"Q_ExecCopia"_s;
    Q_ExecCopia.SetDatabase(&DataModule_Library->Database1);
    Q_ExecCopia.SQL.SetText(
        u"DECLARE\n"
        u"  v_existe    NUMBER;\n"
        u"  v_descricao VARCHAR2(100);\n"
        u"  v_id_novo   NUMBER;\n"
        u"BEGIN\n"
        u"  SELECT COUNT(1) INTO v_existe FROM KORDA_FIN.TIPO_CODBAR\n"
        u"   WHERE ID_TIPO_CODBAR = :id_tipo_codbar_origem;\n"
        u"  IF v_existe > 0 THEN\n"
        u"    SELECT DESCRICAO INTO v_descricao FROM KORDA_FIN.TIPO_CODBAR\n"
        u"     WHERE ID_TIPO_CODBAR = :id_tipo_codbar_origem;\n"
        u"    SELECT KORDA_FIN.SQ_TIPO_CODBAR.NEXTVAL INTO v_id_novo FROM DUAL;\n"
        u"    INSERT INTO KORDA_FIN.TIPO_CODBAR (ID_TIPO_CODBAR, CODIGO_BANCO, DESCRICAO, "
        u"CODIGO_BARRA_PADRAO)\n"
        u"    VALUES (v_id_novo, :Codigo_Banco_Destino, v_descricao, 0);\n"
        u"    FOR c IN (SELECT ORDEM, DESCRICAO, NOME_CAMPO, POSICAO, TAMANHO, TIPO\n"
        u"                FROM KORDA_FIN.CONFIG_BOLETO\n"
        u"               WHERE ID_TIPO_CODBAR = :id_tipo_codbar_origem) LOOP\n"
        u"      INSERT INTO KORDA_FIN.CONFIG_BOLETO (SEQUENCIAL_CONFIG_BOLETO, ID_TIPO_CODBAR, "
        u"CODIGO_BANCO,\n"
        u"        ORDEM, DESCRICAO, NOME_CAMPO, POSICAO, TAMANHO, TIPO)\n"
        u"      VALUES (KORDA_FIN.SQ_CONFIG_BOLETO.NEXTVAL, v_id_novo, :Codigo_Banco_Destino,\n"
        u"        c.ORDEM, c.DESCRICAO, c.NOME_CAMPO, c.POSICAO, c.TAMANHO, c.TIPO);\n"
        u"    END LOOP;\n"
        u"  END IF;\n"
        u"END;"_s);
    Q_ExecCopia.ParamByName(u"id_tipo_codbar_origem"_s).SetDataType(db::FieldType::Float);
    Q_ExecCopia.ParamByName(u"Codigo_Banco_Destino"_s).SetDataType(db::FieldType::Float);
    resize(480, 200);
}

void TF_Copia_Config_Boleto::edtBancoDestinoExit(QObject*)
{
    const int codigo = edtBancoDestino->text().toInt();
    if (codigo == 0) {
        lblNomeBancoDestino->clear();
        return;
    }
    lblNomeBancoDestino->setText(
        BuscaValorCampo(u"KORDA_FIN.BANCO"_s, u"NOME"_s, u"CODIGO_BANCO"_s, {}, rtl::Variant(codigo))
            .toString());
}

void TF_Copia_Config_Boleto::SpeedButton1Click(QObject*)
{
    TF_PesquisaGlobal& p = *F_PesquisaGlobal;
    p.Query.Close();
    p.Query.SQL.Clear();
    p.Query.SQL.Add(u"SELECT NOME \"Nome\", CODIGO_BANCO \"Código\"\n"
                    u"  FROM KORDA_FIN.BANCO\n"
                    u" WHERE nome like :wordsearch"_s);
    p.ResultField = 2;
    p.WordSearch = true;
    const rtl::Variant codigo = p.Open();
    if (codigo.isNull())
        return;
    edtBancoDestino->setText(QString::number(codigo.toFloat(), 'f', 0));
    edtBancoDestinoExit(SpeedButton1);
}

void TF_Copia_Config_Boleto::B_OKClick(QObject* Sender)
{
    TFilter::B_OKClick(Sender);
    const int destino = edtBancoDestino->text().toInt();
    if (BuscaValorCampo(u"KORDA_FIN.BANCO"_s, u"CODIGO_BANCO"_s, u"CODIGO_BANCO"_s, {}, rtl::Variant(destino))
            .isNull()) {
        banco_apoio::Advertencia(u"Banco Destino informado ("_s + edtBancoDestino->text() +
                                 u") não encontrado !\rInforme um Banco válido!"_s);
        return;
    }
    db::Database& banco = DataModule_Library->Database1;
    // Joins a transaction a caller left open; starts and ends its own otherwise.
    const bool propria = !banco.InTransaction();
    if (propria)
        banco.StartTransaction();
    try {
        Q_ExecCopia.ParamByName(u"id_tipo_codbar_origem"_s).SetAsFloat(idTipoCodBarOrigem);
        Q_ExecCopia.ParamByName(u"Codigo_Banco_Destino"_s).SetAsInteger(destino);
        Q_ExecCopia.ExecSQL();
        if (propria)
            banco.Commit();
    } catch (const rtl::AbortException&) {
        throw;
    } catch (const std::exception&) {
        if (propria && banco.InTransaction())
            banco.Rollback();
        banco_apoio::Advertencia(u"Problemas ao Copiar Tipo. Processo Cancelado!\r\r"_s +
                                 ui::exceptionText(std::current_exception()));
    }
}
