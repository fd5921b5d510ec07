/*
 * Passes the base window's connection text on as a signal, unchanged.
 */
#include "dialog/channelpanel/testwindow.h"

CTestWindow::CTestWindow(QWidget *parent)
    : QDialog(parent)
{
}

void CTestWindow::startConnect(QString info)
{
    emit startTestConnectSignal(info);
}
