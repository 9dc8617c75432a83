// SPDX-License-Identifier: MIT
#pragma once

#include "platform/controls/Bevel.h"
#include "platform/controls/Button.h"
#include "platform/controls/CheckBox.h"
#include "platform/controls/Edit.h"
#include "platform/controls/Form.h"
#include "platform/controls/Image.h"
#include "platform/controls/Label.h"
#include "platform/controls/Timer.h"

using platform::TBevel;
using platform::TButton;
using platform::TCheckBox;
using platform::TEdit;
using platform::TImage;
using platform::TLabel;
using platform::TTimer;

// The main window. It holds one reference to each of its components; the
// window owns them. All program state lives in FernState.
class TForm1 : public platform::TForm {
public:
    TForm1();

    TImage* Image1;
    TButton* Button1;
    TEdit* x_beg;
    TEdit* y_beg;
    TLabel* Label1;
    TLabel* Label2;
    TLabel* Label3;
    TLabel* Label4;
    TEdit* rnd_num;
    TLabel* Label5;
    TEdit* a11;
    TEdit* a21;
    TEdit* a12;
    TEdit* a22;
    TBevel* Bevel1;
    TEdit* b1;
    TEdit* b2;
    TBevel* Bevel2;
    TLabel* Label6;
    TEdit* x_prev;
    TEdit* y_prev;
    TLabel* Label7;
    TLabel* Label8;
    TLabel* Label9;
    TEdit* x_cur;
    TEdit* y_cur;
    TLabel* Label10;
    TLabel* Label11;
    TButton* Button2;
    TButton* Button3;
    TLabel* Label12;
    TEdit* iter_edit;
    TButton* autobutton;
    TTimer* Timer1;
    TButton* Button4;
    TLabel* Label13;
    TEdit* Edit1;
    TCheckBox* show_beg;
    TEdit* Edit2;
    TLabel* Label14;
    TBevel* Bevel3;
    TBevel* Bevel4;

    void FormActivate(QObject* Sender);
    void Button1Click(QObject* Sender);
    void Button3Click(QObject* Sender);
    void Button2Click(QObject* Sender);
    void autobuttonClick(QObject* Sender);
    void Timer1Timer(QObject* Sender);
    void Button4Click(QObject* Sender);
};

// The one main window, set when the application creates it.
extern TForm1* Form1;
