# Runs at install time: writes the menu entry with the folder the tool was installed into. In a
# portable archive the folder is not known yet, so there the entry finds the tool on the PATH.
set(prefix "${CMAKE_INSTALL_PREFIX}")
if(prefix MATCHES "_CPack_Packages")
  set(exec "quilmar")
else()
  set(exec "${prefix}/bin/quilmar")
endif()
set(entry "$ENV{DESTDIR}${prefix}/share/applications/com.quilmar.Quilmar.desktop")
file(WRITE "${entry}" "[Desktop Entry]
Type=Application
Name=Quilmar
Name[zh_CN]=Quilmar 模块设置工具
GenericName=Radio module configuration
GenericName[zh_CN]=无线模块设置
Comment=Configure Quilmar serial radio modules
Comment[zh_CN]=设置 Quilmar 串口无线模块
Exec=${exec}
Icon=com.quilmar.Quilmar
Terminal=false
StartupNotify=true
StartupWMClass=Quilmar
Categories=Development;Electronics;
Keywords=serial;port;UART;USB;TTL;radio;wireless;RF;module;transceiver;configuration;setup;production;batch;link;latency;packet loss;
Keywords[zh_CN]=串口;端口;无线;射频;模块;无线模块;数传;配置;设置;参数;生产;批量;链路;丢包;延迟;
Actions=production;linktest;

[Desktop Action production]
Name=Production batch
Name[zh_CN]=生产批量
Exec=${exec} --production

[Desktop Action linktest]
Name=Link test
Name[zh_CN]=链路测试
Exec=${exec} --link-test
")
message(STATUS "Installing: ${entry}")
