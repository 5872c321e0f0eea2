<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>BatchSummary</name>
    <message>
        <source>进度</source>
        <translation>Progress</translation>
    </message>
    <message>
        <source>已完成 %1/%2</source>
        <translation>Done %1/%2</translation>
    </message>
    <message>
        <source>每分钟 %1 个   已运行 %2   预计剩余 %3</source>
        <translation>%1 per minute   Run time %2   Est. time left %3</translation>
    </message>
    <message>
        <source>报告：%1</source>
        <translation>Report: %1</translation>
    </message>
</context>
<context>
    <name>ErrorReport</name>
    <message>
        <source>错误</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>系统硬件错误，关闭退出</source>
        <translation>System hardware error; the program will close</translation>
    </message>
</context>
<context>
    <name>HelpText</name>
    <message>
        <source>显示本帮助后退出。</source>
        <translation>Show this help and exit.</translation>
    </message>
    <message>
        <source>显示版本后退出。</source>
        <translation>Show the version and exit.</translation>
    </message>
    <message>
        <source>用法：%1 [选项]%2</source>
        <translation>Usage: %1 [options]%2</translation>
    </message>
    <message>
        <source>选项：</source>
        <translation>Options:</translation>
    </message>
    <message>
        <source>参数：</source>
        <translation>Arguments:</translation>
    </message>
    <message>
        <source>%1：没有选项 %2</source>
        <translation>%1: no option %2</translation>
    </message>
    <message>
        <source>%1：%2 缺少取值</source>
        <translation>%1: %2 needs a value</translation>
    </message>
    <message>
        <source>%1：%2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>（%1 --help 列出用法）</source>
        <translation> (%1 --help lists the usage)</translation>
    </message>
    <message>
        <source>%1：多余的参数 %2</source>
        <translation>%1: extra argument %2</translation>
    </message>
</context>
<context>
    <name>JigTile</name>
    <message>
        <source>计划第%1行  ID %2</source>
        <translation>Plan row %1  ID %2</translation>
    </message>
    <message>
        <source>通过 %1   失败 %2</source>
        <translation>Passed %1   Failed %2</translation>
    </message>
    <message>
        <source>未开始</source>
        <translation>Not started</translation>
    </message>
    <message>
        <source>%1；%2</source>
        <extracomment>Joins the parts of a jig&apos;s description that a screen reader reads.</extracomment>
        <translation>%1; %2</translation>
    </message>
    <message>
        <source>通过 %1</source>
        <translation>Passed %1</translation>
    </message>
    <message>
        <source>失败 %1</source>
        <translation>Failed %1</translation>
    </message>
</context>
<context>
    <name>ProductionOptions</name>
    <message>
        <source>打开生产批量窗口（不打开主窗口）：按计划表在多个工位上批量设置模块，与 quilmar-cli batch 的计划表和报告相同。</source>
        <translation>Open the production batch window instead of the main window: set up modules in batches on several jigs from a plan, with the same plans and reports as quilmar-cli batch.</translation>
    </message>
    <message>
        <source>生产批量的报告 REPORT.csv（默认在计划表旁：&lt;计划表名&gt;-report.csv）。</source>
        <translation>The production batch&apos;s report REPORT.csv (by default beside the plan: &lt;plan name&gt;-report.csv).</translation>
    </message>
    <message>
        <source>生产批量的计划表（与 --production 一起）。</source>
        <translation>The production batch&apos;s plan (with --production).</translation>
    </message>
    <message>
        <source>只能给一个计划表，多出 %1</source>
        <translation>Only one plan may be given; extra: %1</translation>
    </message>
</context>
<context>
    <name>ProductionWindow</name>
    <message>
        <source>报告 %1 已有本计划的 %2 行完成，还剩 %3 行。</source>
        <translation>Report %1 already holds this plan&apos;s work: rows done %2, rows left %3.</translation>
    </message>
    <message>
        <source>“继续”接着这份报告做剩下的行；“新报告…”另选一个文件名从头开始，旧报告不会被覆盖。</source>
        <translation>"Continue" does the rows left in this report; "New report…" starts afresh under another file name, and the old report is not overwritten.</translation>
    </message>
    <message>
        <source>计划中的行都已完成。“新报告…”另选一个文件名从头开始，旧报告不会被覆盖。</source>
        <translation>All rows of the plan are done. "New report…" starts afresh under another file name, and the old report is not overwritten.</translation>
    </message>
    <message>
        <source>继续</source>
        <translation>Continue</translation>
    </message>
    <message>
        <source>新报告…</source>
        <translation>New report…</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>新报告</source>
        <translation>New report</translation>
    </message>
    <message>
        <source>报告 (*.csv)</source>
        <translation>Reports (*.csv)</translation>
    </message>
    <message>
        <source>%1 已存在。报告不会被覆盖，请换一个名字。</source>
        <translation>%1 already exists. Reports are never overwritten: please choose another name.</translation>
    </message>
    <message>
        <source>无法开始：</source>
        <translation>Cannot start:</translation>
    </message>
    <message>
        <source>计划中的 %1 行都已完成。</source>
        <translation>All rows of the plan are done (%1).</translation>
    </message>
    <message>
        <source>运行中：放入模块即开始设置。</source>
        <translation>Running: put in a module and its setup starts.</translation>
    </message>
    <message>
        <source>正在停止：各工位做完手上的模块并记入报告后停止。</source>
        <translation>Stopping: each jig stops once the module in hand is done and recorded in the report.</translation>
    </message>
    <message>
        <source>批量已停止，不再接新模块：
%1</source>
        <translation>The batch has stopped and takes no new modules:
%1</translation>
    </message>
    <message>
        <source>正在停止：报告无法写入，各工位做完手上的模块后停止。</source>
        <translation>Stopping: the report cannot be written; each jig stops once the module in hand is done.</translation>
    </message>
    <message>
        <source>批量结束：完成 %1 个模块，失败 %2 个，计划中还剩 %3 行。</source>
        <translation>Batch ended. Passed %1, failed %2; rows left in the plan: %3.</translation>
    </message>
    <message>
        <source>批量正在进行。停止并关闭窗口吗？</source>
        <translation>A batch is running. Stop it and close the window?</translation>
    </message>
    <message>
        <source>各工位做完手上的模块并记入报告后，窗口关闭。</source>
        <translation>The window closes once each jig has finished and recorded the module in hand.</translation>
    </message>
    <message>
        <source>停止并关闭</source>
        <translation>Stop and close</translation>
    </message>
    <message>
        <source>继续运行</source>
        <translation>Keep running</translation>
    </message>
    <message>
        <source>Quilmar 生产批量</source>
        <translation>Quilmar Production batch</translation>
    </message>
    <message>
        <source>%1: 不是普通文件</source>
        <translation>%1: not a regular file</translation>
    </message>
    <message>
        <source>计划与报告</source>
        <translation>Plan and report</translation>
    </message>
    <message>
        <source>选择…</source>
        <translation>Choose…</translation>
    </message>
    <message>
        <source>选择计划表</source>
        <translation>Choose plan</translation>
    </message>
    <message>
        <source>选择报告</source>
        <translation>Choose report</translation>
    </message>
    <message>
        <source>A（无流控）</source>
        <translation>A (no flow control)</translation>
    </message>
    <message>
        <source>B（RTS/CTS）</source>
        <translation>B (RTS/CTS)</translation>
    </message>
    <message>
        <source>计划表(&amp;P)</source>
        <translation>&amp;Plan</translation>
    </message>
    <message>
        <source>报告(&amp;R)</source>
        <translation>&amp;Report</translation>
    </message>
    <message>
        <source>模块类型(&amp;T)</source>
        <translation>Module &amp;type</translation>
    </message>
    <message>
        <source>串口波特率(&amp;B)</source>
        <translation>Line &amp;speed</translation>
    </message>
    <message>
        <source>USB模式(&amp;M)</source>
        <translation>USB &amp;mode</translation>
    </message>
    <message>
        <source>工位</source>
        <translation>Jigs</translation>
    </message>
    <message>
        <source>工位：勾选要使用的串口</source>
        <translation>Jigs: tick the serial ports to use</translation>
    </message>
    <message>
        <source>计划检查</source>
        <translation>Plan check</translation>
    </message>
    <message>
        <source>计划中的问题</source>
        <translation>Problems in the plan</translation>
    </message>
    <message>
        <source>开始</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>选好计划表，勾选工位，按“开始”。</source>
        <translation>Choose a plan, tick the jigs and press "Start".</translation>
    </message>
    <message>
        <source>工位状态</source>
        <translation>Jig status</translation>
    </message>
    <message>
        <source>计划表 (*.csv);;所有文件 (*)</source>
        <translation>Plans (*.csv);;All files (*)</translation>
    </message>
    <message>
        <source>请选择计划表。</source>
        <translation>Please choose a plan.</translation>
    </message>
    <message>
        <source>计划表或报告有问题，改正后才能开始：</source>
        <translation>The plan or the report has problems; correct them to start:</translation>
    </message>
    <message>
        <source>计划 %1 行。报告中已有本计划的 %2 行完成，还剩 %3 行。</source>
        <translation>Plan rows: %1. Already done in the report: %2; left: %3.</translation>
    </message>
    <message>
        <source>计划 %1 行。</source>
        <translation>Plan rows: %1.</translation>
    </message>
</context>
<context>
    <name>StartRequest</name>
    <message>
        <source>Quilmar 模块设置工具：打开串口，读取、设置和恢复模块参数。命令行工具见 quilmar-cli --help。</source>
        <translation>Quilmar module configuration tool: opens the serial port, reads, sets and restores module settings. For the command-line tool see quilmar-cli --help.</translation>
    </message>
    <message>
        <source>%1：--%2 只用于 --production</source>
        <translation>%1: --%2 is for --production only</translation>
    </message>
    <message>
        <source>%1：%2</source>
        <translation>%1: %2</translation>
    </message>
</context>
<context>
    <name>TF_CMD_Memo</name>
    <message>
        <source>0xaa （命令字节）【标志位】</source>
        <translation>0xaa (command byte) [marker]</translation>
    </message>
    <message>
        <source>0x5A /5E（命令字节）【5A代表断电也保存】</source>
        <translation>0x5A /5E (command byte) [5A: persistent]</translation>
    </message>
    <message>
        <source>Self ID 2Byte( 模块 ID)</source>
        <translation>Self ID 2Byte (module ID)</translation>
    </message>
    <message>
        <source>Net ID 2Byte(组网 ID)</source>
        <translation>Net ID 2Byte (network ID)</translation>
    </message>
    <message>
        <source>Nc(保留)必须是 0x00  </source>
        <translation>Nc (reserved) must be 0x00  </translation>
    </message>
    <message>
        <source>Baud 1Byte(0~6)波特率</source>
        <translation>Baud 1Byte(0~6) line speed</translation>
    </message>
    <message>
        <source>RF 信道 1Byte(0~127) </source>
        <translation>RF channel 1Byte(0~127) </translation>
    </message>
    <message>
        <source>Nc(保留)必须是 0x00 </source>
        <translation>Nc (reserved) must be 0x00 </translation>
    </message>
    <message>
        <source>用户自定义数据 </source>
        <translation>User-defined data </translation>
    </message>
    <message>
        <source>Lenght 1Byte(0x12) 【命令字标准长度18位】</source>
        <translation>Length 1Byte(0x12) [standard frame length: 18]</translation>
    </message>
    <message>
        <source>CheckSum 1Byte(以上所有字节相加)保留低 8 位【通讯校验位】</source>
        <translation>CheckSum 1Byte (low 8 bits of the sum of all bytes above)</translation>
    </message>
    <message>
        <source>命令字解析</source>
        <translation>Frame explained</translation>
    </message>
    <message>
        <source>当前模块类型：</source>
        <translation>Module type:</translation>
    </message>
</context>
<context>
    <name>TF_Help</name>
    <message>
        <source>模块设置接线提示</source>
        <translation>Wiring for module setup</translation>
    </message>
</context>
<context>
    <name>TF_ModeTypeSelect</name>
    <message>
        <source>模块类型选择</source>
        <translation>Choose module type</translation>
    </message>
    <message>
        <source>先选择模块类型</source>
        <translation>Choose a module type first</translation>
    </message>
    <message>
        <source>点击选择（%1）模块</source>
        <translation>Click to choose the %1 module</translation>
    </message>
</context>
<context>
    <name>TF_NV_80A</name>
    <message>
        <source>%1 (%2) 模块设置工具 Ver%3</source>
        <translation>%1 (%2) Module Configuration Tool v%3</translation>
    </message>
    <message>
        <source>自动搜索模式打开COM口</source>
        <translation>Open a COM port found by automatic search</translation>
    </message>
    <message>
        <source>配置指定方式打开COM口</source>
        <translation>Open the COM port named in the settings file</translation>
    </message>
    <message>
        <source>数据已经保存在：%1</source>
        <translation>Data saved to: %1</translation>
    </message>
    <message>
        <source>当前要设置的模块类型为：【%1】</source>
        <translation>Module type to configure: %1</translation>
    </message>
    <message>
        <source>版本读取失败，模块没有响应(点击红色问号查看硬件连接示意图)</source>
        <translation>Version read failed: no reply from the module (click the red question mark for the wiring diagram)</translation>
    </message>
    <message>
        <source>查询失败，模块没有响应(点击红色问号查看硬件连接示意图)</source>
        <translation>Query failed: no reply from the module (click the red question mark for the wiring diagram)</translation>
    </message>
    <message>
        <source>查询完成.</source>
        <translation>Query done.</translation>
    </message>
    <message>
        <source>读取模块版本完成.</source>
        <translation>Module version read.</translation>
    </message>
    <message>
        <source>恢复出厂设置发出，请查看返回信息</source>
        <translation>Factory reset sent; check the reply</translation>
    </message>
    <message>
        <source>自定义设置发出，请查看返回信息</source>
        <translation>Custom frame sent; check the reply</translation>
    </message>
    <message>
        <source>%1 已经打开</source>
        <translation>%1 open</translation>
    </message>
    <message>
        <source>端口未打开</source>
        <translation>Port closed</translation>
    </message>
    <message>
        <source>端口操作</source>
        <translation>Serial port</translation>
    </message>
    <message>
        <source>模块数据读取</source>
        <translation>Read module data</translation>
    </message>
    <message>
        <source>模块参数设置</source>
        <translation>Module setup</translation>
    </message>
    <message>
        <source>数据列表</source>
        <translation>Traffic</translation>
    </message>
    <message>
        <source>打开端口</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>自动搜索模式：本机可用COM口列表；
配置指定模式：可在程序目录配置文件中通过以下配置指定端口
   [POPSetup]
   Port=com3</source>
        <translation>Automatic search: the COM ports available on this computer;
Configured port: name the port in the settings file in the program folder:
   [POPSetup]
   Port=com3</translation>
    </message>
    <message>
        <source>本机可用COM口列表</source>
        <translation>Available COM ports</translation>
    </message>
    <message>
        <source>波特率选择</source>
        <translation>Baud rate</translation>
    </message>
    <message>
        <source>模块设置时，串口波特率必须9600bps</source>
        <translation>To configure a module, the serial port must run at 9600 bps</translation>
    </message>
    <message>
        <source>USB模式</source>
        <translation>USB mode</translation>
    </message>
    <message>
        <source>模式A</source>
        <translation>Mode A</translation>
    </message>
    <message>
        <source>模式B</source>
        <translation>Mode B</translation>
    </message>
    <message>
        <source>若USB-TTL模块不同造成接收数据不正常可以切换尝试</source>
        <translation>If data is not received correctly through your USB-TTL adapter, try the other mode</translation>
    </message>
    <message>
        <source>查询设置</source>
        <translation>Query</translation>
    </message>
    <message>
        <source>模块详细信息(当前设置值)读取</source>
        <translation>Read the module&apos;s details (its current settings)</translation>
    </message>
    <message>
        <source>版本读取</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>模块固件版本读取</source>
        <translation>Read the module&apos;s firmware version</translation>
    </message>
    <message>
        <source>点击查看问题提示</source>
        <translation>Click for troubleshooting hints</translation>
    </message>
    <message>
        <source>模块ID:</source>
        <translation>Mod. ID:</translation>
    </message>
    <message>
        <source>组网ID:</source>
        <translation>Net ID:</translation>
    </message>
    <message>
        <source>波特率:</source>
        <translation>Baud rate:</translation>
    </message>
    <message>
        <source>RF信道:</source>
        <translation>Channel:</translation>
    </message>
    <message>
        <source>模块版本号：</source>
        <translation>Version:</translation>
    </message>
    <message>
        <source>恢复出厂设置</source>
        <translation>Factory reset</translation>
    </message>
    <message>
        <source>发出命令:</source>
        <translation>Command:</translation>
    </message>
    <message>
        <source>返回消息:</source>
        <translation>Reply:</translation>
    </message>
    <message>
        <source>双击查看命令字解析说明</source>
        <translation>Double-click to see the frame explained</translation>
    </message>
    <message>
        <source>发出命令</source>
        <translation>Command</translation>
    </message>
    <message>
        <source>返回消息</source>
        <translation>Reply</translation>
    </message>
    <message>
        <source>命令字节序号1到18</source>
        <translation>Frame byte numbers 1 to 18</translation>
    </message>
    <message>
        <source>自动</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>启动定时发送每秒重复发一次设置指令</source>
        <translation>Resend the command once a second</translation>
    </message>
    <message>
        <source>发送</source>
        <translation>Send</translation>
    </message>
    <message>
        <source>向模块发送左侧命令字</source>
        <translation>Send the frame on the left to the module</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>收发信息保存到文本文件</source>
        <translation>Save the traffic to a text file</translation>
    </message>
    <message>
        <source>点击直达Quilmar官网</source>
        <translation>Click to visit the Quilmar website</translation>
    </message>
    <message>
        <source>点击直达官方天猫旗舰店</source>
        <translation>Click to visit the official online store</translation>
    </message>
    <message>
        <source>配置文件中保存的端口%1已经成功打开</source>
        <translation>Port %1 from the settings file is open</translation>
    </message>
    <message>
        <source>配置文件中指定的端口%1无法打开，请删除配置文件中端口设置重新打开</source>
        <translation>Port %1 named in the settings file cannot be opened; remove the port from the settings file and open again</translation>
    </message>
    <message>
        <source>当前机器无端口可用.</source>
        <translation>No port available on this computer.</translation>
    </message>
    <message>
        <source>当前机器上有多个可用的COM口，请选择需要打开的端口后重新【打开端口】</source>
        <translation>Several COM ports are available on this computer: choose one, then click [Open] again</translation>
    </message>
    <message>
        <source>已找到多个COM口，请先进行COM口选择然后再次【打开端口】</source>
        <translation>Several COM ports found: choose one first, then click [Open] again</translation>
    </message>
    <message>
        <source>当前机器只有一个端口%1可用，已经成功打开端口</source>
        <translation>Only port %1 is available on this computer; it is now open</translation>
    </message>
    <message>
        <source>选中的端口%1已经成功打开</source>
        <translation>Selected port %1 is open</translation>
    </message>
    <message>
        <source>选中的端口%1无法打开，请重新选择</source>
        <translation>Selected port %1 cannot be opened; choose another</translation>
    </message>
    <message>
        <source>断电后保存</source>
        <translation>Persist</translation>
    </message>
    <message>
        <source>模块ID仅在部分版本中有效</source>
        <translation>The module ID takes effect on some firmware versions only</translation>
    </message>
    <message>
        <source>模块ID</source>
        <translation>Module ID</translation>
    </message>
    <message>
        <source>(16进制双字节)</source>
        <translation>(hex, 2 bytes)</translation>
    </message>
    <message>
        <source>组网ID</source>
        <translation>Network ID</translation>
    </message>
    <message>
        <source>波特率：</source>
        <translation>Baud:</translation>
    </message>
    <message>
        <source>波特率</source>
        <translation>Baud rate</translation>
    </message>
    <message>
        <source>RF信道</source>
        <translation>RF channel</translation>
    </message>
    <message>
        <source>(16进制单字节0~80)</source>
        <translation>(hex byte, 0~80)</translation>
    </message>
    <message>
        <source>自定义数据:</source>
        <translation>User data:</translation>
    </message>
    <message>
        <source>自定义数据</source>
        <translation>User data</translation>
    </message>
    <message>
        <source>校验码生成</source>
        <translation>Checksum</translation>
    </message>
    <message>
        <source>按照&quot;发出命令&quot;文本框前17字节生成对应的第18位校验字节</source>
        <translation>Compute the checksum, byte 18, from the first 17 bytes of the &quot;Command&quot; field</translation>
    </message>
    <message>
        <source>生成命令字</source>
        <translation>Build frame</translation>
    </message>
    <message>
        <source>按照各项参数设置生成命令字</source>
        <translation>Build the frame from the parameters set here</translation>
    </message>
    <message>
        <source>%1 模块</source>
        <translation>%1 module</translation>
    </message>
    <message>
        <source>校验码已经生成</source>
        <translation>Checksum computed</translation>
    </message>
    <message>
        <source>校验码已经生成,已经替换入发出命令字.</source>
        <translation>Checksum computed and put into the command.</translation>
    </message>
</context>
<context>
    <name>WebLinkTargets</name>
    <message>
        <source>官网:%1  咨询:%2</source>
        <translation>Web:%1  Phone:%2</translation>
    </message>
    <message>
        <source>点击直达官方天猫旗舰店%1</source>
        <translation>Click to visit the official store at %1</translation>
    </message>
</context>
<context>
    <name>quilmar-vmodule</name>
    <message>
        <source>没有这个命令：%1（out、in）</source>
        <translation>No such command: %1 (out, in)</translation>
    </message>
    <message>
        <source>在串口上扮演一个无线模块（默认在新的伪终端上），无需硬件即可试用和测试 quilmar。第一行输出所服务的设备路径。标准输入每行一个命令：out（模块取下）、in（放入新模块）；标准输入关闭或 Ctrl+C 时结束。</source>
        <translation>Plays a radio module on a serial line (a new pseudo-terminal by default), to try and test quilmar without hardware. Its first line is the device it serves. Standard input takes one command a line: out (the module taken out), in (a new module pressed in). It ends when standard input closes, or on Ctrl+C.</translation>
    </message>
    <message>
        <source>服务这个设备，而不是新的伪终端。</source>
        <translation>Serve this device instead of a new pseudo-terminal.</translation>
    </message>
    <message>
        <source>从不应答。</source>
        <translation>Never answer.</translation>
    </message>
    <message>
        <source>等这么多毫秒再应答。</source>
        <translation>Answer after this many milliseconds.</translation>
    </message>
    <message>
        <source>以无意义的字节应答。</source>
        <translation>Answer with bytes that mean nothing.</translation>
    </message>
    <message>
        <source>每个应答分两半发送，中间相隔这么多毫秒。</source>
        <translation>Send each answer in two halves, this many ms apart.</translation>
    </message>
    <message>
        <source>以每秒这么多字节不停地发送。</source>
        <translation>Send bytes without pause at this many bytes a second.</translation>
    </message>
    <message>
        <source>三个版本字节，十六进制。</source>
        <translation>The three version bytes, in hex.</translation>
    </message>
    <message>
        <source>只听这个速度（600 至 38400）的线路，如同固定在此速度的模块；设置为另一个速度时随之改变。</source>
        <translation>Hear only a line at this speed (600 to 38400), as a module fixed at it; a set to another speed moves it there.</translation>
    </message>
    <message>
        <source>每次设置得到确认并被查询之后，离开工位这么多毫秒，再作为新模块回来。</source>
        <translation>After each set confirmed and then queried, leave the jig for this many ms and come back as a new module.</translation>
    </message>
    <message>
        <source>确认设置但保留原来的设置，如同坏模块。</source>
        <translation>Confirm a set but keep the old settings, as a faulty module.</translation>
    </message>
    <message>
        <source>每个 RX 行以收到时距纪元的微秒数开头。</source>
        <translation>Begin each RX line with the microseconds since the epoch it came at.</translation>
    </message>
    <message>
        <source>quilmar-vmodule：--swap-after-set %1：应为毫秒数</source>
        <translation>quilmar-vmodule: --swap-after-set %1: must be milliseconds</translation>
    </message>
    <message>
        <source>quilmar-vmodule：--baud %1：应为模块速度 600 至 38400</source>
        <translation>quilmar-vmodule: --baud %1: must be a module speed, 600 to 38400</translation>
    </message>
    <message>
        <source>quilmar-vmodule：无法打开 %1：%2</source>
        <translation>quilmar-vmodule: cannot open %1: %2</translation>
    </message>
</context>
</TS>
