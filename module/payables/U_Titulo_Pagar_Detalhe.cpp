#include "module/payables/U_Titulo_Pagar_Detalhe.h"

#include "module/framework/U_DataModule_Library.h"
#include "module/framework/U_RotinasGlobais.h"
#include "module/payables/U_Titulo_Pagar.h"
#include "module/payables/U_Titulo_Pagar_Modalidade.h"
#include "platform/rtl/Abort.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/DataChoice.h"
#include "platform/ui/DataEdit.h"
#include "platform/ui/Dialogs.h"

#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>
#include <QToolButton>

using namespace Qt::StringLiterals;

TF_Titulo_Pagar_Detalhe* F_Titulo_Pagar_Detalhe = nullptr;

namespace {

// The totals of an advance title: what it was, what invoices and payments
// compensated and the balance left.
const char16_t SQLTotal[] =
    u"SELECT VALOR_ADIANTAMENTO, SUM(T_COMPENSADO) T_COMPENSADO, SUM(T_RESARCIDO) T_RESARCIDO,\n"
    u"       VALOR_ADIANTAMENTO - (SUM(T_COMPENSADO) + SUM(T_RESARCIDO)) SALDO\n"
    u"  FROM (SELECT T.VALOR VALOR_ADIANTAMENTO, NVL(VN.VALOR_PAGO, 0) T_COMPENSADO, 0 T_RESARCIDO\n"
    u"          FROM KORDA_FIN.TITULO_PAGAR T\n"
    u"          JOIN KORDA_MAT.VENCIMENTOS_NOTA VN ON VN.SEQUENCIAL_TITULO_PAGAR = "
    u"T.SEQUENCIAL_TITULO_PAGAR\n"
    u"         WHERE T.SEQUENCIAL_TITULO_PAGAR = :CHAVE AND T.ORIGEM = 'A'\n"
    u"           AND NVL(T.SITUACAO_APROVACAO, 'N') <> 'R'\n"
    u"        UNION ALL\n"
    u"        SELECT T.VALOR, CASE WHEN N.VALOR_TOTAL < T.VALOR THEN N.VALOR_TOTAL ELSE T.VALOR END, 0\n"
    u"          FROM KORDA_FIN.TITULO_PAGAR T\n"
    u"          JOIN KORDA_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = T.SEQUENCIAL_NOTA_ENTRADA\n"
    u"         WHERE T.SEQUENCIAL_TITULO_PAGAR = :CHAVE AND T.ORIGEM = 'A'\n"
    u"           AND NVL(T.SITUACAO_APROVACAO, 'N') <> 'R'\n"
    u"           AND NOT EXISTS (SELECT 1 FROM KORDA_MAT.VENCIMENTOS_NOTA V\n"
    u"                            WHERE V.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR)\n"
    u"        UNION ALL\n"
    u"        SELECT T.VALOR, NVL(PA.VALOR_PAGO, 0), 0\n"
    u"          FROM KORDA_FIN.TITULO_PAGAR T\n"
    u"          JOIN KORDA_FIN.PAGAMENTO_TIT_COM_ADIANTAMENTO PA\n"
    u"            ON PA.SEQUENCIAL_TITULO_ADIANTAMENTO = T.SEQUENCIAL_TITULO_PAGAR\n"
    u"         WHERE T.SEQUENCIAL_TITULO_PAGAR = :CHAVE AND T.ORIGEM = 'A'\n"
    u"        UNION ALL\n"
    u"        SELECT T.VALOR, 0, 0\n"
    u"          FROM KORDA_FIN.TITULO_PAGAR T\n"
    u"         WHERE T.SEQUENCIAL_TITULO_PAGAR = :CHAVE AND T.ORIGEM = 'A'\n"
    u"           AND NVL(T.SITUACAO_APROVACAO, 'N') <> 'R') X\n"
    u" GROUP BY VALOR_ADIANTAMENTO";

struct Origem {
    const char16_t* caption;
    QChar letra;
};

const Origem Origens[] = {{u"Notas de Entradas", u'M'}, {u"Contratos", u'T'},      {u"Adiantamento", u'A'},
                          {u"Outras Despesas", u'D'},   {u"Previsões", u'P'},      {u"Acadêmico", u'C'},
                          {u"Conversão", u'O'},         {u"Folha Pagamento", u'L'}};

} // namespace

TF_Titulo_Pagar_Detalhe::TF_Titulo_Pagar_Detalhe(TF_Titulo_Pagar& Lista)
    : TF_DetailGrid2(&Lista)
    , m_lista(Lista)
{
    setObjectName(u"F_Titulo_Pagar_Detalhe"_s);
    setWindowTitle(u"Título Pagar Detalhe"_s);
    nao_gravou = false;
    CriaConsultas();
    CriaConsultasValores();
    CriaConsultaBaixa();
    CriaControles();
    PreencheOrigens();
    Modalidades = new TTitulo_Pagar_Modalidade(*this, Panel_Client);
}

TF_Titulo_Pagar_Detalhe::~TF_Titulo_Pagar_Detalhe()
{
    if (F_Titulo_Pagar_Detalhe == this)
        F_Titulo_Pagar_Detalhe = nullptr;
}

void TF_Titulo_Pagar_Detalhe::CriaConsultas()
{
    db::Database* banco = &DataModule_Library->Database1;
    Q_Custo_Titulo_Pagar.Name = u"Q_Custo_Titulo_Pagar"_s;
    Q_Custo_Titulo_Pagar.SetDatabase(banco);
    Q_Custo_Titulo_Pagar.SQL.SetText(u"SELECT C.* FROM KORDA_FIN.CUSTO_TITULO_PAGAR C\n"
                                     u" WHERE C.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR\n"
                                     u" ORDER BY C.ID_CUSTO_TITULO_PAGAR"_s);
    Q_Total.Name = u"Q_Total"_s;
    Q_Total.SetDatabase(banco);
    Q_Total.SQL.SetText(QString::fromUtf16(SQLTotal));
    Q_Total.AfterOpen = [](db::Dataset& d) {
        for (const char* campo : {"SALDO", "VALOR_ADIANTAMENTO", "T_RESARCIDO", "T_COMPENSADO"})
            if (db::Field* f = d.FindField(QString::fromUtf8(campo)))
                f->DisplayFormat = u"##,###,##0.00"_s;
    };
}

void TF_Titulo_Pagar_Detalhe::CriaControles()
{
    auto* grade = new QGridLayout(Panel_Client);
    db::DataSource* ds = &m_lista.DS_TituloPagar;
    const auto edit = [&](const char* nome, const char* campo, int linha, int coluna) {
        auto* e = new ui::DataEdit(Panel_Client);
        e->setObjectName(QString::fromUtf8(nome));
        e->setDataSource(ds);
        e->setDataField(QString::fromUtf8(campo));
        grade->addWidget(e, linha, coluna);
        return e;
    };
    const auto data = [&](const char* nome, const char* campo, int linha, int coluna) {
        auto* e = new ui::DataDateEdit(Panel_Client);
        e->setObjectName(QString::fromUtf8(nome));
        e->setDataSource(ds);
        e->setDataField(QString::fromUtf8(campo));
        grade->addWidget(e, linha, coluna);
        return e;
    };
    const auto botao = [&](const char* nome, const char* caption, int linha, int coluna) {
        auto* b = new QToolButton(Panel_Client);
        b->setObjectName(QString::fromUtf8(nome));
        b->setText(QString::fromUtf8(caption));
        grade->addWidget(b, linha, coluna);
        return b;
    };
    RG_Origem = new ui::DataRadioGroup(Panel_Client);
    RG_Origem->setObjectName(u"RG_Origem"_s);
    RG_Origem->setTitle(u"Origem"_s);
    RG_Origem->setDataSource(ds);
    RG_Origem->setDataField(u"ORIGEM"_s);
    grade->addWidget(RG_Origem, 0, 0, 1, 4);
    grade->addWidget(new QLabel(u"Empresa"_s, Panel_Client), 1, 0);
    DBEdit20 = edit("DBEdit20", "CODIGO_EMPRESA", 1, 1);
    b_Empresa = botao("b_Empresa", "...", 1, 2);
    grade->addWidget(new QLabel(u"Espécie"_s, Panel_Client), 2, 0);
    DBEdit15 = edit("DBEdit15", "CODIGO_ESPECIE", 2, 1);
    grade->addWidget(new QLabel(u"Emissão"_s, Panel_Client), 3, 0);
    DBDateEdit1 = data("DBDateEdit1", "DATA_EMISSAO", 3, 1);
    grade->addWidget(new QLabel(u"Até"_s, Panel_Client), 4, 0);
    DBDateEdit4 = data("DBDateEdit4", "DATA_DESCONTO", 4, 1);
    grade->addWidget(new QLabel(u"Valor"_s, Panel_Client), 6, 0);
    DBEdit7 = edit("DBEdit7", "VALOR", 6, 1);
    grade->addWidget(new QLabel(u"Multa %"_s, Panel_Client), 7, 0);
    dbMultaPerc = edit("dbMultaPerc", "JUROS_MULTA", 7, 1);
    grade->addWidget(new QLabel(u"Juros %"_s, Panel_Client), 8, 0);
    dbMoraPerc = edit("dbMoraPerc", "JUROS_MORA", 8, 1);
    ui::events(DBEdit7).OnExit = [this](QObject* s) { DBEdit7Exit(s); };
    ui::events(dbMultaPerc).OnExit = [this](QObject* s) { dbMultaPercExit(s); };
    ui::events(dbMoraPerc).OnExit = [this](QObject* s) { dbMoraPercExit(s); };
    grade->addWidget(new QLabel(u"Vencimento Original"_s, Panel_Client), 10, 0);
    DBDateEdit2 = data("DBDateEdit2", "DATA_VENCIMENTO_ORIGINAL", 10, 1);
    grade->addWidget(new QLabel(u"Vencimento"_s, Panel_Client), 11, 0);
    DBDateEdit3 = data("DBDateEdit3", "DATA_VENCIMENTO", 11, 1);
    grade->addWidget(new QLabel(u"Valor Juros"_s, Panel_Client), 12, 0);
    DBEdit12 = edit("DBEdit12", "VALOR_JUROS", 12, 1);
    grade->addWidget(new QLabel(u"Desconto Diário"_s, Panel_Client), 13, 0);
    DBEdit16 = edit("DBEdit16", "DESCONTO_DIARIO", 13, 1);
    ui::events(DBDateEdit2).OnExit = [this](QObject* s) { DBDateEdit2Exit(s); };
    ui::events(DBDateEdit3).OnExit = [this](QObject* s) { DBDateEdit3Exit(s); };
    ui::events(DBDateEdit4).OnExit = [this](QObject* s) { DBDateEdit4Exit(s); };
    ui::events(DBEdit12).OnExit = [this](QObject* s) { DBEdit12Exit(s); };
    ui::events(DBEdit16).OnExit = [this](QObject* s) { DBEdit16Exit(s); };
    pnlFechamentoCambio = new QWidget(Panel_Client);
    pnlFechamentoCambio->setObjectName(u"pnlFechamentoCambio"_s);
    grade->addWidget(pnlFechamentoCambio, 9, 0, 1, 4);
    lblOrdemVenda = new QLabel(Panel_Client);
    lblOrdemVenda->setObjectName(u"lblOrdemVenda"_s);
    grade->addWidget(lblOrdemVenda, 5, 0, 1, 4);
    b_parcela = AdicionaBotao(ToolBar1, u"b_parcela"_s, u"G&erar Parcelas"_s, u"Gerar Parcelas"_s, 95);
}

void TF_Titulo_Pagar_Detalhe::PreencheOrigens()
{
    const bool academico = BuscaConfiguracao(u"utiliza_academico"_s).toInt() == 1;
    QStringList captions, valores;
    m_origens.clear();
    for (const Origem& o : Origens) {
        if (o.letra == u'C' && !academico)
            continue;
        captions << QString::fromUtf16(o.caption);
        valores << QString(o.letra);
        m_origens << QString(o.letra);
    }
    RG_Origem->setItems(captions);
    RG_Origem->setValues(valores);
    HabilitaOrigem(u'A', false);
}

int TF_Titulo_Pagar_Detalhe::IndiceOrigem(QChar Origem) const
{
    return int(m_origens.indexOf(QString(Origem)));
}

void TF_Titulo_Pagar_Detalhe::HabilitaOrigem(QChar Origem, bool Habilitado)
{
    const int i = IndiceOrigem(Origem);
    if (i >= 0)
        if (QRadioButton* b = RG_Origem->button(i))
            b->setEnabled(Habilitado);
}

void TF_Titulo_Pagar_Detalhe::desabilita_origem_avulso()
{
    if (!m_lista.isVisible() || !m_lista.Q_TituloPagar.Active())
        return;
    const QString origem = m_lista.Q_TituloPagar.FieldByName(u"ORIGEM"_s).AsString();
    if (origem != u"D" && origem != u"P")
        return;
    for (int i = 0; i <= 6 && i < int(m_origens.size()); ++i)
        if (QRadioButton* b = RG_Origem->button(i))
            b->setEnabled(i == 3);
}

bool TF_Titulo_Pagar_Detalhe::Editando() const
{
    const db::DataSetState s = m_lista.Q_TituloPagar.State();
    return s == db::DataSetState::Edit || s == db::DataSetState::Insert;
}

db::Field& TF_Titulo_Pagar_Detalhe::Campo(const char* Nome) const
{
    return m_lista.Q_TituloPagar.FieldByName(QString::fromUtf8(Nome));
}

void TF_Titulo_Pagar_Detalhe::B_GravaClick(QObject* Sender)
{
    if (Campo("NUMERO_TITULO").AsString().isEmpty()) {
        ui::MessageDlg(u"Numero do Titulo Precisa Ser Preenchido !"_s, ui::mtError, ui::mbOK);
        rtl::Abort();
    }
    if (Campo("CODIGO_ESPECIE").AsString().isEmpty()) {
        ui::MessageDlg(u"Espécie de Título não permitida para o usuário! Por favor, verifique!"_s,
                       ui::mtError, ui::mbOK);
        rtl::Abort();
    }
    if (!Editando())
        m_lista.Q_TituloPagar.Edit();
    TF_DetailGrid2::B_GravaClick(Sender);
}
