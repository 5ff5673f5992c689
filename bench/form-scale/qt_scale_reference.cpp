// The scale benchmark's forms written straight on Qt Widgets, with no
// library: the least a Qt program must do to show the same controls at the
// same places with the same captions, the program's icon, and each button
// and check box connected to a handler.
//
//   form-scale-qt buttons|mixed COUNT [--phases FILE]
//
// With --phases it times making the widgets and showing them, once each,
// writes the nanoseconds to FILE (nothing to decode: 0) and ends; under
// callgrind it counts each apart too.
#include <QtGui/QIcon>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QWidget>

#include "scale_layout.h"

namespace {

int clicks = 0;

void Make(QWidget& form, const scale::Control& control) {
    const QString caption = QString::fromStdString(control.Caption);
    QWidget* widget = nullptr;
    switch (control.Kind) {
        case scale::ControlKind::Button: {
            auto* button = new QPushButton(caption, &form);
            QObject::connect(button, &QPushButton::clicked, [] { ++clicks; });
            widget = button;
            break;
        }
        case scale::ControlKind::CheckBox: {
            auto* box = new QCheckBox(caption, &form);
            QObject::connect(box, &QCheckBox::clicked, [] { ++clicks; });
            widget = box;
            break;
        }
        case scale::ControlKind::Label: {
            auto* label = new QLabel(caption, &form);
            label->setTextFormat(Qt::PlainText);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            widget = label;
            break;
        }
        case scale::ControlKind::RadioGroup: {
            auto* group = new QGroupBox(caption, &form);
            group->setFocusPolicy(Qt::NoFocus);
            group->setGeometry(control.Left, control.Top, control.Width, control.Height);
            // One choice a row inside the frame and below the title, 6 pixels
            // in from either side, the rows sharing the height.
            const QRect client = group->contentsRect();
            const int rowHeight = client.height() / 2;
            const int left = client.left() + 6, width = client.width() - 12;
            (new QRadioButton(QStringLiteral("Blue"), group))
                ->setGeometry(left, client.top(), width, rowHeight);
            (new QRadioButton(QStringLiteral("Red"), group))
                ->setGeometry(left, client.top() + rowHeight, width, client.height() - rowHeight);
            return;
        }
    }
    widget->setGeometry(control.Left, control.Top, control.Width, control.Height);
}

}  // namespace

int main(int argc, char** argv) {
    const scale::Arguments arguments = scale::ParseArguments(argc, argv);
    QApplication application(argc, argv);
    application.setWindowIcon(QIcon(QStringLiteral(":/form-scale.ico")));

    QWidget form;
    const auto make = [&] {
        form.setWindowTitle(QStringLiteral("Form1"));
        form.move(scale::FormLeft, scale::FormTop);
        form.resize(scale::FormWidth, scale::FormHeight);
        for (const scale::Control& control : scale::Controls(arguments.Set, arguments.Count))
            Make(form, control);
    };
    if (!arguments.PhasesPath) {
        make();
        form.show();
        return application.exec();
    }
    // Timed, and under callgrind counted, as the program's phases are.
    const double build = scale::TimedPhase("build", make);
    const double show = scale::TimedPhase("show", [&] {
        form.show();
        QApplication::processEvents();
    });
    scale::WritePhases(arguments.PhasesPath, 0, build, show);
    return 0;
}
