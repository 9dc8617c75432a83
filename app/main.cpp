#include "app/Form1.h"
#include "platform/Application.h"

int main(int argc, char** argv)
{
    platform::Application application(argc, argv);
    application.CreateForm(Form1);
    return application.Run();
}
