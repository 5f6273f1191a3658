#pragma once

#include "module/framework/C_Consult_Form5.h"

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;
class TF_Print_Form5;

namespace db {
class Dataset;
}
namespace report {
class Report;
}

// The small export dialog of the 5-line print forms: a target path and the
// format ("Excel" writes the query to a spreadsheet file, "PDF" prints the
// report to a PDF file), through a print form of its own.
class TF_RelatorioExportar : public TF_Consult_Form5 {
    Q_OBJECT
public:
    explicit TF_RelatorioExportar(QWidget* parent = nullptr);
    ~TF_RelatorioExportar() override;

    QToolButton* b_arquivo = nullptr;
    QLabel* Label11 = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* caminho = nullptr;
    QComboBox* cxComboFormaExportar = nullptr;

    db::Dataset* Q_Registro = nullptr;
    report::Report* ppRelatorio = nullptr;
    int NumeroTotalColunas = 0;

    void FormShow(QObject* Sender);
    void b_arquivoClick(QObject* Sender);
    void B_LocalizaClick(QObject* Sender) override;

private:
    std::unique_ptr<TF_Print_Form5> m_printForm;
};
