#include "module/framework/U_FiltroGlobal2.h"

#include "module/framework/U_BancoFramework.h"
#include "module/framework/U_FiltroGlobal_Criterio.h"

#include "platform/db/Query.h"
#include "platform/rtl/Abort.h"
#include "platform/ui/Dialogs.h"

#include <QToolButton>

TF_FiltroGlobal2* F_FiltroGlobal2 = nullptr;

TF_FiltroGlobal2::TF_FiltroGlobal2(QWidget* AOwner)
    : ui::Form(AOwner)
    , TToolBarStrip(CriaBarraFerramentas(this))
{
    setObjectName(QStringLiteral("F_FiltroGlobal2"));
    setWindowTitle(QStringLiteral("Filtro"));
    resize(602, 309);
    B_OK = AdicionaBotao(ToolBar1, QStringLiteral("B_OK"), QStringLiteral("&OK"), {});
    B_Cancela = AdicionaBotao(ToolBar1, QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"), {});
    LigaClique(B_OK, ui::method(this, &TF_FiltroGlobal2::B_OK1Click));
    LigaClique(B_Cancela, ui::method(this, &TF_FiltroGlobal2::B_Cancela1Click));

    Q_Criterio.Name = QStringLiteral("Q_Criterio");
    Q_Criterio.AddField(QStringLiteral("CONECTOR"), db::FieldType::String, 2);
    Q_Criterio.AddField(QStringLiteral("CAMPO"), db::FieldType::String, 30);
    Q_Criterio.AddField(QStringLiteral("OPERADOR"), db::FieldType::String, 15);
    Q_Criterio.AddField(QStringLiteral("VALOR1"), db::FieldType::String, 40);
    Q_Criterio.AddField(QStringLiteral("VALOR2"), db::FieldType::String, 40);
    Q_Criterio.AfterInsert = [this](db::Dataset& d) { Q_CriterioAfterInsert(d); };
    Q_Criterio.CreateDataSet();
}

TF_FiltroGlobal2::~TF_FiltroGlobal2() = default;

const QStringList& TF_FiltroGlobal2::ItensOperador()
{
    static const QStringList itens = {
        QStringLiteral("CONTENDO"), QStringLiteral("DENTRO"),      QStringLiteral("DIFERENTE"),
        QStringLiteral("ENTRE"),    QStringLiteral("FINALIZADO"),  QStringLiteral("IGUAL"),
        QStringLiteral("INICIADO"), QStringLiteral("MAIOR"),       QStringLiteral("MAIOR IGUAL"),
        QStringLiteral("MENOR"),    QStringLiteral("MENOR IGUAL"), QStringLiteral("NULO"),
    };
    return itens;
}

void TF_FiltroGlobal2::Q_CriterioAfterInsert(db::Dataset& DataSet)
{
    DataSet.FieldByName(QStringLiteral("CONECTOR")).SetAsString(QStringLiteral("E"));
    DataSet.FieldByName(QStringLiteral("OPERADOR")).SetAsString(QStringLiteral("IGUAL"));
    if (DataSet.FieldByName(QStringLiteral("CAMPO")).AsString().isEmpty())
        DataSet.FieldByName(QStringLiteral("CAMPO")).SetAsString(CampoDefault);
}

void TF_FiltroGlobal2::DBComboBox2Change(QObject*)
{
    const QString op = Q_Criterio.FieldByName(QStringLiteral("OPERADOR")).AsString();
    if (op != u"NULO" && op != u"ENTRE") {
        Q_Criterio.FieldByName(QStringLiteral("VALOR2")).Clear();
        return;
    }
    if (op == u"NULO") {
        Q_Criterio.FieldByName(QStringLiteral("VALOR1")).Clear();
        Q_Criterio.FieldByName(QStringLiteral("VALOR2")).Clear();
    }
}

bool TF_FiltroGlobal2::Valor1Editavel() const
{
    return Q_Criterio.FieldByName(QStringLiteral("OPERADOR")).AsString() != u"NULO";
}

bool TF_FiltroGlobal2::Valor2Editavel() const
{
    return Q_Criterio.FieldByName(QStringLiteral("OPERADOR")).AsString() == u"ENTRE";
}

void TF_FiltroGlobal2::B_OK1Click(QObject*)
{
    setModalResult(ui::mrOk);
}

void TF_FiltroGlobal2::B_Cancela1Click(QObject*)
{
    setModalResult(ui::mrCancel);
}

void TF_FiltroGlobal2::DevolveParametros(db::Query& Query, const db::Params& Criterios) const
{
    for (int i = 0; i < Query.ParamCount() && i < int(ParametersValues.size()); ++i)
        if (!Query.Params[i].Name().startsWith(QStringView(PrefixoParametroFiltro), Qt::CaseInsensitive))
            Query.Params[i].SetValue(ParametersValues[std::size_t(i)]);
    Query.Params.AssignValues(Criterios);
}

void TF_FiltroGlobal2::Filtro(db::Query& MTable)
{
    ItensCampo = MTable.FieldNames();
    CampoDefault = ItensCampo.value(0);
    ParametersValues.clear();
    for (int i = 0; i < MTable.ParamCount(); ++i)
        ParametersValues.push_back(MTable.Params[i].Value());

    QStringList s;
    for (int i = 0; i < MTable.SQL.Count(); ++i)
        s << MTable.SQL[i];
    if (Q_Criterio.Active())
        Q_Criterio.First();
    OK = false;
    if (ShowModal() != ui::mrOk)
        return;
    Q_Criterio.CheckBrowseMode();

    QStringList base;
    QStringList ordem;
    SeparaClausulas(s, base, ordem);

    std::vector<CriterioFiltro> criterios;
    for (Q_Criterio.First(); !Q_Criterio.Eof(); Q_Criterio.Next())
        criterios.push_back({Q_Criterio.FieldByName(QStringLiteral("CONECTOR")).AsString(),
                             Q_Criterio.FieldByName(QStringLiteral("CAMPO")).AsString(),
                             Q_Criterio.FieldByName(QStringLiteral("OPERADOR")).AsString(),
                             Q_Criterio.FieldByName(QStringLiteral("VALOR1")).AsString(),
                             Q_Criterio.FieldByName(QStringLiteral("VALOR2")).AsString()});
    db::Params valores;
    QStringList clausula;
    try {
        clausula = MontaCriterios(
            criterios,
            [&MTable](const QString& campo) {
                const db::Field* f = MTable.FindField(campo);
                return f ? f->DataType() : db::FieldType::String;
            },
            valores);
    } catch (const ValorFiltroInvalido& e) {
        ui::MessageDlg(e.Mensagem, ui::mtError, ui::mbOK);
        rtl::Abort();
    }
    const QStringList novo = base + clausula;

    if (!TestaCriterio(MTable, novo, valores)) {
        ui::MessageDlg(QStringLiteral("Erro no Critério de Seleção!"), ui::mtError, ui::mbOK);
        return;
    }
    MTable.Close();
    MTable.SQL.Clear();
    for (const QString& linha : novo + ordem)
        MTable.SQL.Add(linha);
    DevolveParametros(MTable, valores);
    MTable.Open();
    OK = true;
    ParametersValues.clear();
}

bool TF_FiltroGlobal2::TestaCriterio(db::Query& MTable, const QStringList& Linhas,
                                     const db::Params& Criterios)
{
    try {
        db::Query QryTeste(&BancoFramework());
        for (const QString& linha : Linhas)
            QryTeste.SQL.Add(linha);
        QryTeste.SQL.Add(Q_Criterio.IsEmpty() ? QStringLiteral("WHERE 1 = 0") : QStringLiteral("AND 1 = 0"));
        for (int i = 0; i < QryTeste.ParamCount(); ++i)
            if (const db::Param* p = MTable.Params.FindParam(QryTeste.Params[i].Name()))
                QryTeste.Params[i].SetValue(p->Value());
        QryTeste.Params.AssignValues(Criterios);
        QryTeste.Open();
        QryTeste.Close();
        return true;
    } catch (...) {
        return false;
    }
}
