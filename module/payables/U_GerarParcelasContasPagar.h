#pragma once

#include "module/framework/C_Single_Form.h"

#include <QString>

class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QToolButton;
class QWidget;
class TF_Titulo_Pagar_Detalhe;

namespace ui {
class DateEdit;
}

// The parts of a title number that its instalments are numbered from:
// prefix + "-" + counter, then "/" + suffix when there is one.
struct TNumeroParcela {
    QString prefixo;
    QString sufixo;
    bool temSufixo = false;
    int parcela = 0; // the number of the title split; 0 when it is no integer
};
TNumeroParcela SeparaNumeroParcela(const QString& Numero);
QString NumeroParcela(const TNumeroParcela& Partes, int Contador);

// The ways instalments fall due (the items of AdrockRadioGroup1).
enum class TVencimentoParcela { DataFixa = 0, DiaFixo = 1, ProjecaoDias = 2 };
// The due date of instalment i (1-based), given the one before it.
double VencimentoParcela(TVencimentoParcela Modo, double Inicio, double Anterior, int I, int Prazo);
// The database's ADD_MONTHS: the same day, the month's last day when it is
// shorter, and the last day when the start is the last day of its month.
double AdicionaMeses(double Data, int Meses);

// Splits the edited title into further instalments, copies of it with
// their own number, due date and value, and copies its cost rows to each.
class TF_GerarParcelasContasPagar : public TF_Single_Form {
    Q_OBJECT
public:
    explicit TF_GerarParcelasContasPagar(TF_Titulo_Pagar_Detalhe& Editor);
    ~TF_GerarParcelasContasPagar() override;

    QLineEdit* Edit1 = nullptr; // instalments
    QGroupBox* AdrockRadioGroup1 = nullptr;
    QRadioButton* rbDataFixa = nullptr;
    QRadioButton* rbDiaFixo = nullptr;
    QRadioButton* rbProjecaoDias = nullptr;
    ui::DateEdit* cxDateEdit1 = nullptr; // start
    QLineEdit* Edit2 = nullptr;          // days between instalments
    QLineEdit* edtDiaFixo = nullptr;
    QRadioButton* rbManterOrigem = nullptr;
    QRadioButton* rbPrevisao = nullptr;
    QWidget* Panel2 = nullptr;
    QLineEdit* EditEmpresaLocal = nullptr;
    QLabel* Label10 = nullptr;
    ui::DateEdit* cxDateEdit2 = nullptr; // emission of forecasts
    QLabel* Label7 = nullptr;
    QToolButton* B_OK = nullptr;

    QString v_numero_titulo;
    double v_new_sequencial = 0;

    void FormShow(QObject* Sender);
    void AdrockRadioGroup1Click();
    void cxRadioGroup1Click();
    void EditEmpresaLocalExit();
    void Edit1Exit();
    void B_OKClick();
    void setModoVencimento(TVencimentoParcela Modo);

private:
    TVencimentoParcela Modo() const;
    // One instalment in the open transaction; false when the set must stop.
    void GravaParcela(int I, int N, double Vencimento, const QString& Origem);
    double ValorParcela(int I, int N, const QString& Origem);
    void CopiaCusto(double Novo, double Valor);

    TF_Titulo_Pagar_Detalhe& m_editor;
    TNumeroParcela m_numero;
    int m_contador = 0;
};

extern TF_GerarParcelasContasPagar* F_GerarParcelasContasPagar;
