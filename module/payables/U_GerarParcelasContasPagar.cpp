#include "module/payables/U_GerarParcelasContasPagar.h"

#include "module/framework/U_DataModule_Library.h"
#include "module/framework/U_PesquisaGlobal2.h"
#include "module/framework/U_RotinasGlobais.h"
#include "module/payables/U_Titulo_Pagar.h"
#include "module/payables/U_Titulo_Pagar_Apoio.h"
#include "module/payables/U_Titulo_Pagar_Detalhe.h"
#include "platform/db/Database.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatFloat.h"
#include "platform/ui/Application.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/DataEdit.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

#include <cmath>

using namespace Qt::StringLiterals;
using namespace titulo_pagar;

TF_GerarParcelasContasPagar* F_GerarParcelasContasPagar = nullptr;

TNumeroParcela SeparaNumeroParcela(const QString& Numero)
{
    const QString numero = QString(Numero).replace(u'/', u'-');
    TNumeroParcela p;
    const qsizetype primeiro = numero.indexOf(u'-');
    QString parcela;
    if (primeiro < 0) {
        // A number without a separator is the first instalment of itself.
        p.prefixo = numero;
        parcela = u"1"_s;
    } else {
        p.prefixo = numero.left(primeiro);
        const qsizetype segundo = numero.indexOf(u'-', primeiro + 1);
        if (segundo < 0) {
            parcela = numero.mid(primeiro + 1);
        } else {
            parcela = numero.mid(primeiro + 1, segundo - primeiro - 1);
            p.sufixo = numero.mid(segundo + 1);
            p.temSufixo = true;
        }
    }
    parcela = parcela.trimmed();
    if (parcela.isEmpty())
        parcela = u"1"_s;
    bool ok = false;
    const int n = parcela.toInt(&ok);
    p.parcela = ok ? n : 0;
    return p;
}

QString NumeroParcela(const TNumeroParcela& Partes, int Contador)
{
    QString numero = Partes.prefixo + u"-"_s + QString::number(Contador);
    if (Partes.temSufixo)
        numero += u"/"_s + Partes.sufixo;
    return numero;
}

double AdicionaMeses(double Data, int Meses)
{
    int ano = 0, mes = 0, dia = 0;
    rtl::DecodeDate(Data, ano, mes, dia);
    const bool ultimo = dia == rtl::DaysInMonth(Data);
    int total = ano * 12 + (mes - 1) + Meses;
    const int novoAno = total / 12;
    const int novoMes = total % 12 + 1;
    const int dias = rtl::DaysInMonth(rtl::EncodeDate(novoAno, novoMes, 1));
    return rtl::EncodeDate(novoAno, novoMes, ultimo ? dias : std::min(dia, dias));
}

double VencimentoParcela(TVencimentoParcela Modo, double Inicio, double Anterior, int I, int Prazo)
{
    switch (Modo) {
    case TVencimentoParcela::DataFixa:
        return Inicio;
    case TVencimentoParcela::DiaFixo:
        return AdicionaMeses(Inicio, I);
    case TVencimentoParcela::ProjecaoDias:
        break;
    }
    return (I == 1 ? Inicio : Anterior) + Prazo;
}

TF_GerarParcelasContasPagar::TF_GerarParcelasContasPagar(TF_Titulo_Pagar_Detalhe& Editor)
    : TF_Single_Form(&Editor)
    , m_editor(Editor)
{
    setObjectName(u"F_GerarParcelasContasPagar"_s);
    setWindowTitle(u"Gerar Parcelas Contas Pagar"_s);
    auto* grade = new QGridLayout(Panel_Client);
    const auto linha = [&](const QString& rotulo, QWidget* w, int l) {
        grade->addWidget(new QLabel(rotulo, Panel_Client), l, 0);
        grade->addWidget(w, l, 1);
    };
    const auto edit = [&](const char* nome) {
        auto* e = new QLineEdit(Panel_Client);
        e->setObjectName(QString::fromUtf8(nome));
        return e;
    };
    Edit1 = edit("Edit1");
    linha(u"Parcelas"_s, Edit1, 0);
    AdrockRadioGroup1 = new QGroupBox(Panel_Client);
    AdrockRadioGroup1->setObjectName(u"AdrockRadioGroup1"_s);
    auto* modos = new QHBoxLayout(AdrockRadioGroup1);
    rbDataFixa = new QRadioButton(u"Data Fixa"_s, AdrockRadioGroup1);
    rbDiaFixo = new QRadioButton(u"Dia Fixo"_s, AdrockRadioGroup1);
    rbProjecaoDias = new QRadioButton(u"Projeção Dias"_s, AdrockRadioGroup1);
    for (QRadioButton* b : {rbDataFixa, rbDiaFixo, rbProjecaoDias}) {
        modos->addWidget(b);
        connect(b, &QRadioButton::clicked, this, [this] { ui::guard([&] { AdrockRadioGroup1Click(); }); });
    }
    grade->addWidget(AdrockRadioGroup1, 1, 0, 1, 2);
    cxDateEdit1 = new ui::DateEdit(Panel_Client);
    cxDateEdit1->setObjectName(u"cxDateEdit1"_s);
    linha(u"Data"_s, cxDateEdit1, 2);
    Edit2 = edit("Edit2");
    Edit2->setText(u"30"_s);
    linha(u"Prazo"_s, Edit2, 3);
    edtDiaFixo = edit("edtDiaFixo");
    linha(u"Dia"_s, edtDiaFixo, 4);
    auto* origem = new QGroupBox(Panel_Client);
    origem->setObjectName(u"cxRadioGroup1"_s);
    auto* origens = new QHBoxLayout(origem);
    rbManterOrigem = new QRadioButton(u"Manter  Origem"_s, origem);
    rbPrevisao = new QRadioButton(u"Previsão"_s, origem);
    for (QRadioButton* b : {rbManterOrigem, rbPrevisao}) {
        origens->addWidget(b);
        connect(b, &QRadioButton::clicked, this, [this] { ui::guard([&] { cxRadioGroup1Click(); }); });
    }
    grade->addWidget(origem, 5, 0, 1, 2);
    Panel2 = new QWidget(Panel_Client);
    Panel2->setObjectName(u"Panel2"_s);
    auto* previsao = new QGridLayout(Panel2);
    EditEmpresaLocal = new QLineEdit(Panel2);
    EditEmpresaLocal->setObjectName(u"EditEmpresaLocal"_s);
    previsao->addWidget(new QLabel(u"Local"_s, Panel2), 0, 0);
    previsao->addWidget(EditEmpresaLocal, 0, 1);
    auto* bLocal = new QToolButton(Panel2);
    bLocal->setObjectName(u"B_Local"_s);
    bLocal->setText(u"..."_s);
    previsao->addWidget(bLocal, 0, 2);
    Label10 = new QLabel(Panel2);
    Label10->setObjectName(u"Label10"_s);
    previsao->addWidget(Label10, 0, 3);
    cxDateEdit2 = new ui::DateEdit(Panel2);
    cxDateEdit2->setObjectName(u"cxDateEdit2"_s);
    previsao->addWidget(new QLabel(u"Emissão"_s, Panel2), 1, 0);
    previsao->addWidget(cxDateEdit2, 1, 1);
    grade->addWidget(Panel2, 6, 0, 1, 2);
    Label7 = new QLabel(Panel_Client);
    Label7->setObjectName(u"Label7"_s);
    linha(u"Valor"_s, Label7, 7);
    B_OK = AdicionaBotao(ToolBar1, u"B_OK"_s, u"&OK"_s, u"Grava e fecha a tela"_s, 0);
    connect(B_OK, &QToolButton::clicked, this, [this] { ui::guard([&] { B_OKClick(); }); });
    connect(bLocal, &QToolButton::clicked, this, [this] {
        ui::guard([&] {
            EditEmpresaLocal->setFocus();
            const rtl::Variant codigo = F_PesquisaGlobal2->Open(
                u"select /*PRG#6123*/ codigo_empresa \"Código Empresa\", razao_social \"Razão Social\" from "
                u"KORDA_FIS.empresa where codigo_empresa in (select * from KORDA.empresas_permitidas)"_s,
                1, 2, 1, pgWordSearch);
            if (codigo.isNull())
                return;
            EditEmpresaLocal->setText(codigo.toString());
            EditEmpresaLocalExit();
        });
    });
    ui::events(EditEmpresaLocal).OnExit = [this](QObject*) { EditEmpresaLocalExit(); };
    ui::events(Edit1).OnExit = [this](QObject*) { Edit1Exit(); };
    OnShow = [this](QObject* s) { FormShow(s); };
}

TF_GerarParcelasContasPagar::~TF_GerarParcelasContasPagar()
{
    if (F_GerarParcelasContasPagar == this)
        F_GerarParcelasContasPagar = nullptr;
}

void TF_GerarParcelasContasPagar::FormShow(QObject*)
{
    bool ok = false;
    const int n = Edit1->text().trimmed().toInt(&ok);
    Edit1->setText(ok ? QString::number(n) : Edit1->text());
    v_new_sequencial = 0;
    rbManterOrigem->setChecked(true);
    Panel2->setVisible(false);
}

void TF_GerarParcelasContasPagar::setModoVencimento(TVencimentoParcela Modo)
{
    (Modo == TVencimentoParcela::DataFixa  ? rbDataFixa
     : Modo == TVencimentoParcela::DiaFixo ? rbDiaFixo
                                           : rbProjecaoDias)
        ->setChecked(true);
    AdrockRadioGroup1Click();
}

TVencimentoParcela TF_GerarParcelasContasPagar::Modo() const
{
    return rbDataFixa->isChecked()  ? TVencimentoParcela::DataFixa
           : rbDiaFixo->isChecked() ? TVencimentoParcela::DiaFixo
                                    : TVencimentoParcela::ProjecaoDias;
}

void TF_GerarParcelasContasPagar::AdrockRadioGroup1Click()
{
    const TVencimentoParcela modo = Modo();
    const bool dataFixa = modo == TVencimentoParcela::DataFixa;
    cxDateEdit1->setVisible(dataFixa);
    if (dataFixa)
        cxDateEdit1->setDate(
            m_editor.Lista().Q_TituloPagar.FieldByName(u"DATA_VENCIMENTO_ORIGINAL"_s).AsDateTime());
    Edit2->setVisible(modo == TVencimentoParcela::ProjecaoDias);
    edtDiaFixo->setVisible(modo == TVencimentoParcela::DiaFixo);
}

void TF_GerarParcelasContasPagar::cxRadioGroup1Click()
{
    const bool previsao = rbPrevisao->isChecked();
    Panel2->setVisible(previsao);
    if (!previsao)
        return;
    db::Query& t = m_editor.Lista().Q_TituloPagar;
    EditEmpresaLocal->setText(t.FieldByName(u"CODIGO_EMPRESA_LOCAL"_s).AsString());
    Label10->setText(t.FieldByName(u"RAZAO_SOCIAL_LOCAL"_s).AsString());
    if (t.FieldByName(u"DATA_EMISSAO"_s).IsNull())
        cxDateEdit2->clear();
    else
        cxDateEdit2->setDate(t.FieldByName(u"DATA_EMISSAO"_s).AsDateTime());
}

void TF_GerarParcelasContasPagar::EditEmpresaLocalExit()
{
    if (EditEmpresaLocal->text().trimmed().isEmpty())
        return;
    const rtl::Variant nome =
        BuscaValorCampo(u"KORDA_FIS.EMPRESA"_s, u"RAZAO_SOCIAL"_s, u"CODIGO_EMPRESA"_s, QString(),
                        rtl::Variant(EditEmpresaLocal->text().trimmed().toInt()));
    Label10->setText(nome.isNull() ? QString() : nome.toString());
}

void TF_GerarParcelasContasPagar::Edit1Exit()
{
    if (!Edit1->text().trimmed().isEmpty()) {
        rtl::StrToInt(Edit1->text().trimmed());
        return;
    }
    ui::MessageDlg(u"Digite a quantidade de parcelas !"_s, ui::mtError, ui::mbOK);
    Edit1->setFocus();
    rtl::Abort();
}

void TF_GerarParcelasContasPagar::B_OKClick()
{
    const int n = rtl::StrToInt(Edit1->text().trimmed());
    if (ui::MessageDlg(u"Confirma a criação das parcelas?"_s, ui::mtConfirmation, ui::mbYesNo) != ui::mrYes) {
        Edit1->setFocus();
        return;
    }
    db::Query& t = m_editor.Lista().Q_TituloPagar;
    const db::DataSetState estado = t.State();
    if (m_editor.AtivaOuDesativa && t.FieldByName(u"DATA_BAIXA"_s).IsNull() &&
        (estado == db::DataSetState::Edit || estado == db::DataSetState::Insert))
        m_editor.Grava();
    const int prazo = Modo() == TVencimentoParcela::ProjecaoDias ? rtl::StrToInt(Edit2->text().trimmed()) : 0;
    const double inicio = std::floor(cxDateEdit1->Date());
    const QString origem = rbPrevisao->isChecked() ? u"P"_s : t.FieldByName(u"ORIGEM"_s).AsString();
    db::Database& banco = DataModule_Library->Database1;
    // The whole set or none of it: a refusal or an error part of the way
    // leaves no instalment behind.
    banco.StartTransaction();
    try {
        double vencimento = inicio;
        for (int i = 1; i <= n; ++i) {
            vencimento = VencimentoParcela(Modo(), inicio, vencimento, i, prazo);
            GravaParcela(i, n, vencimento, origem);
        }
        banco.Commit();
    } catch (...) {
        if (banco.InTransaction())
            banco.Rollback();
        v_new_sequencial = 0;
        throw;
    }
    ui::MessageDlg(u"Parcelas geradas com sucesso !"_s, ui::mtInformation, ui::mbOK);
    Edit1->setFocus();
}

double TF_GerarParcelasContasPagar::ValorParcela(int I, int N, const QString& Origem)
{
    db::Query& t = m_editor.Lista().Q_TituloPagar;
    const double valor = t.FieldByName(u"VALOR"_s).AsFloat();
    if (Origem == u"P" || I != N || t.FieldByName(u"SEQUENCIAL_NOTA_ENTRADA"_s).IsNull())
        return valor;
    const auto resto =
        Consulta(u"SELECT N.VALOR_TOTAL - (SELECT NVL(SUM(T.VALOR), 0) FROM KORDA_FIN.TITULO_PAGAR T\n"
                 u"                         WHERE T.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA)\n"
                 u"  FROM KORDA_MAT.NOTA_ENTRADA N\n"
                 u" WHERE N.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA"_s,
                 {{"SEQUENCIAL_NOTA_ENTRADA", t.FieldByName(u"SEQUENCIAL_NOTA_ENTRADA"_s).Value()}});
    if (resto->IsEmpty())
        return valor;
    const double falta = std::round(resto->Fields(0).AsFloat() * 100) / 100;
    if (falta <= 0)
        Recusa(u"Operação não permitida! O valor das parcelas ultrapassa o valor total da nota de entrada!"_s,
               ui::mtWarning);
    Label7->setText(rtl::FormatFloat(u"##,###,##0.00", falta));
    return falta;
}

void TF_GerarParcelasContasPagar::GravaParcela(int I, int N, double Vencimento, const QString& Origem)
{
    db::Query& t = m_editor.Lista().Q_TituloPagar;
    m_editor.Verifica_Rateio();
    const bool previsao = Origem == u"P";
    if (previsao && EditEmpresaLocal->text().trimmed().isEmpty())
        Recusa(u"É necessário informar a Empresa Local!  "_s, ui::mtError);
    if (previsao && cxDateEdit2->text().trimmed().isEmpty())
        Recusa(u"É necessário informar data de Emissão!  "_s, ui::mtError);
    const double novo = ProximoSequencial(u"KORDA_FIN.SQ_TITULO_PAGAR"_s);
    v_new_sequencial = novo;
    const double valor = ValorParcela(I, N, Origem);
    if (I == 1) {
        const rtl::Variant numero =
            BuscaValorCampo(u"KORDA_FIN.TITULO_PAGAR"_s, u"NUMERO_TITULO"_s, u"SEQUENCIAL_TITULO_PAGAR"_s,
                            QString(), t.FieldByName(u"SEQUENCIAL_TITULO_PAGAR"_s).Value());
        m_numero = SeparaNumeroParcela(numero.isNull() ? QString() : numero.toString());
        m_contador = m_numero.parcela + 1;
    } else {
        ++m_contador;
    }
    v_numero_titulo = NumeroParcela(m_numero, m_contador);
    const rtl::Variant fonte = t.FieldByName(u"SEQUENCIAL_TITULO_PAGAR"_s).Value();
    const auto duplicado = Consulta(u"SELECT 1 FROM KORDA_FIN.TITULO_PAGAR T, KORDA_FIN.TITULO_PAGAR F\n"
                                    u" WHERE F.SEQUENCIAL_TITULO_PAGAR = :FONTE\n"
                                    u"   AND T.NUMERO_TITULO = :NUMERO\n"
                                    u"   AND T.CODIGO_EMPRESA = F.CODIGO_EMPRESA\n"
                                    u"   AND T.SEQUENCIAL_ESPECIE_TITULO = F.SEQUENCIAL_ESPECIE_TITULO\n"
                                    u"   AND T.CODIGO_FORNECEDOR = F.CODIGO_FORNECEDOR"_s,
                                    {{"FONTE", fonte}, {"NUMERO", rtl::Variant(v_numero_titulo)}});
    if (!duplicado->IsEmpty())
        Recusa(u"Operação não permitida! Já existe um título a pagar com este mesmo número, fornecedor, "
               u"espécie e "
               u"empresa!"_s,
               ui::mtWarning);
    static const QString copiadas =
        u"CODIGO_EMPENHO, CODIGO_FORNECEDOR, MULTA, MORA_DIARIA, DESCONTO, TIPO_DESCONTO, DATA_DESCONTO,\n"
        u"  SEQUENCIAL_ESPECIE_TITULO, ID_ESPECIE_TITULO, ABATIMENTO, DESPESAS, CODIGO_EMPRESA, "
        u"CODIGO_INDICE,\n"
        u"  NUMERO_TITULO_BANCO, CODIGO_OBJETO_CUSTO, CODIGO_BANCO, DESCONTO_DIARIO, "
        u"SEQUENCIAL_NOTA_ENTRADA,\n"
        u"  JUROS_MULTA, JUROS_MORA, ID_CONTRATO, VALOR_JUROS, OBSERVACAO, MODALIDADE_PAGAMENTO, "
        u"CAMPO_LIVRE,\n"
        u"  CODIGO_AGENCIA_FORNECEDOR, DIGITO_AGENCIA_FORNECEDOR, CODIGO_BANCO_FORNECEDOR,\n"
        u"  CONTA_CORRENTE_FORNECEDOR, DIGITO_CONTA_FORNECEDOR, TIPO_DOCUMENTO, FINALIDADE_DOC, TIPO_CONTA,\n"
        u"  INSTRUCAO, CARTEIRA, FATOR_VENCIMENTO, DIGITO_CODIGO_BARRA, NOSSO_NUMERO"_s;
    Executa(
        u"INSERT INTO KORDA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, DATA_VENCIMENTO_ORIGINAL,\n"
        u"  DATA_VENCIMENTO, VALOR, NUMERO_TITULO, ORIGEM, CODIGO_USUARIO, USUARIO_CRIACAO, DATA_EMISSAO,\n"
        u"  CODIGO_EMPRESA_LOCAL, "_s +
            copiadas +
            u")\n"
            u"SELECT :NOVO, :VENCIMENTO, :VENCIMENTO, :VALOR, :NUMERO, :ORIGEM, UID, USER,\n"
            u"  DECODE(:ORIGEM, 'P', :EMISSAO, DATA_EMISSAO), DECODE(:ORIGEM, 'P', :LOCAL, "
            u"CODIGO_EMPRESA_LOCAL),\n  "_s +
            copiadas + u"\n  FROM KORDA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :FONTE"_s,
        {{"NOVO", rtl::Variant(novo)},
         {"VENCIMENTO", rtl::Variant::fromDateTime(Vencimento)},
         {"VALOR", rtl::Variant(valor)},
         {"NUMERO", rtl::Variant(v_numero_titulo)},
         {"ORIGEM", rtl::Variant(Origem)},
         {"EMISSAO", previsao ? rtl::Variant::fromDateTime(std::floor(cxDateEdit2->Date())) : rtl::Variant()},
         {"LOCAL", previsao ? rtl::Variant(EditEmpresaLocal->text().trimmed().toInt()) : rtl::Variant()},
         {"FONTE", fonte}});
    CopiaCusto(novo, valor);
}

void TF_GerarParcelasContasPagar::CopiaCusto(double Novo, double Valor)
{
    const auto existentes = Consulta(u"SELECT COUNT(*) FROM KORDA_FIN.CUSTO_TITULO_PAGAR\n"
                                     u" WHERE SEQUENCIAL_TITULO_PAGAR = :NOVO"_s,
                                     {{"NOVO", rtl::Variant(Novo)}});
    if (existentes->Fields(0).AsInteger() > 0)
        return;
    const auto linhas = Consulta(
        u"SELECT ID_CUSTO_TITULO_PAGAR, VALOR FROM KORDA_FIN.CUSTO_TITULO_PAGAR\n"
        u" WHERE SEQUENCIAL_TITULO_PAGAR = :FONTE ORDER BY ID_CUSTO_TITULO_PAGAR"_s,
        {{"FONTE", m_editor.Lista().Q_TituloPagar.FieldByName(u"SEQUENCIAL_TITULO_PAGAR"_s).Value()}});
    double soma = 0;
    for (linhas->First(); !linhas->Eof(); linhas->Next())
        soma += linhas->Fields(1).AsFloat();
    for (linhas->First(); !linhas->Eof(); linhas->Next()) {
        double valor = linhas->Fields(1).AsFloat();
        const bool ultima = linhas->RecNo() == linhas->RecordCount();
        // The last row takes up the difference, so the copies add up to the instalment.
        if (ultima)
            valor = std::round((valor + (Valor - soma)) * 100) / 100;
        Executa(u"INSERT INTO KORDA_FIN.CUSTO_TITULO_PAGAR (ID_CUSTO_TITULO_PAGAR, SEQUENCIAL_TITULO_PAGAR,\n"
                u"  CODIGO_OBJETO_CUSTO, CODIGO_EMPENHO, VALOR, ORIGEM, ID_HISTORICO, OBSERVACAO)\n"
                u"SELECT :ID, :NOVO, CODIGO_OBJETO_CUSTO, CODIGO_EMPENHO, :VALOR, ORIGEM, ID_HISTORICO, "
                u"OBSERVACAO\n"
                u"  FROM KORDA_FIN.CUSTO_TITULO_PAGAR WHERE ID_CUSTO_TITULO_PAGAR = :FONTE"_s,
                {{"ID", rtl::Variant(ProximoSequencial(u"KORDA_FIN.SQ_CUSTO_TITULO_PAGAR"_s))},
                 {"NOVO", rtl::Variant(Novo)},
                 {"VALOR", rtl::Variant(valor)},
                 {"FONTE", linhas->Fields(0).Value()}});
    }
}
